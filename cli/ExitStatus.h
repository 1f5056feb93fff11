#pragma once
// The exit statuses of linzor-report. The command's concerns below it (the site check, the
// remote check) give their outcome in these words, so this header includes nothing and may be
// included from any folder.

// Exit statuses of the command. Over many pages the command ends with the worst one met, in
// this order: kExitUsage, kExitFailed, kExitMissing, kExitNotScanned, kExitScanned.
enum ReportExit : int {
    kExitScanned = 0, // the report lists the page's sections
    kExitNotScanned = 1, // the report says "Nicht gefunden" or that the file was not scanned
    kExitUsage = 2, // wrong arguments
    kExitFailed = 3, // a report could not be produced or written, or a page or folder read
    kExitMissing = 4, // --check found a local reference that names nothing
};
