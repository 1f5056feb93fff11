#pragma once
// The exit status of a run of several pages: the worst of theirs, in the order the help text
// gives (a usage error, then a failure, a problem found, a page not scanned, a page scanned).

// The worse of two exit statuses (those of cli/ExitStatus.h).
int Worse(int a, int b);
