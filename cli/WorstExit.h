#pragma once
// The exit status of a run of several pages: the worst of theirs, in the order the help text
// gives (a usage error, then a failure, a problem found, a page not scanned, a page scanned).

// The worse of two exit statuses (those of cli/ExitStatus.h).
int Worse(int a, int b);

// The exit status of a run with --exit-zero: the pages' outcomes (a page not found or not
// scanned, a problem found) become 0; a usage error and an output not produced or not written
// stay what they are.
int WithOutcomesAsZero(int nExit);
