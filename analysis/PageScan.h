#pragma once
// One page in, its findings out: reads the file under sFile (blanks around the path count for
// nothing, as for FileExists), scans it when it is neither empty nor too long, and fills
// findings, which it replaces whole. Thread-safe: runs on different pages may go on at once.
//
// A missing page is not a failure (outcome NotFound). The result is an error only when the page
// that exists cannot be read, or when what it names would make a report too large to hold.

#include "analysis/Findings.h"
#include "platform/Status.h"

#include <string>

[[nodiscard]] platform::Status ScanPage(const std::string& sFile, Findings& findings);
