#pragma once
// A failed scan as a Python exception: linzor.ReportTooLargeError for a page whose report would
// be too large, and for a page that cannot be read the OSError that Python itself raises for
// such a failure (PermissionError, IsADirectoryError, ...), with errno, strerror and filename,
// so that `except PermissionError` and `e.filename` work as for open(). Need the GIL.

#include "platform/Status.h"

#include <pybind11/pybind11.h>

#include <string>

namespace linzor_python {

// Makes linzor.ReportTooLargeError (a ValueError) and puts it into the module as that name;
// once, when the module is imported.
void AddReportTooLargeError(pybind11::module_& m);

// Raises the exception of a status that is not ok, and throws pybind11::error_already_set.
[[noreturn]] void Raise(const platform::Status& status);

// The errno value whose text is sReason, as the file layer gives a failure of the system
// (Status::FromErrno keeps the system's text, not its number); 0 when it is none of them.
int ErrnoOfReason(const std::string& sReason);

} // namespace linzor_python
