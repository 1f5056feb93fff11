#include "python/ScanErrors.h"

#include "analysis/PageScan.h"
#include "python/FindingsDict.h"

#include <cstring>

namespace py = pybind11;

namespace linzor_python {

namespace {

// Kept for the life of the process, as the module keeps it too.
PyObject* gReportTooLarge = nullptr;

// Above every errno value the system has (Linux's go to 133).
constexpr int kErrnoLimit = 512;

} // namespace

void AddReportTooLargeError(py::module_& m)
{
    // Named as the package shows it, so that it pickles by reference: an error raised in
    // another process (multiprocessing, a cluster) comes back as the same class.
    gReportTooLarge = PyErr_NewExceptionWithDoc(
        "linzor.ReportTooLargeError",
        "The report of a page would be larger than 64 MiB; it is not made.", PyExc_ValueError,
        nullptr);
    if (!gReportTooLarge)
        throw py::error_already_set();
    m.attr("ReportTooLargeError") = py::reinterpret_borrow<py::object>(gReportTooLarge);
}

int ErrnoOfReason(const std::string& sReason)
{
    for (int n = 1; n < kErrnoLimit; ++n)
        if (sReason == std::strerror(n))
            return n;
    return 0;
}

void Raise(const platform::Status& status)
{
    // The path's bytes need not be UTF-8: decoded as the texts and the record's "file" are.
    if (IsReportTooLarge(status)) {
        PyErr_SetObject(gReportTooLarge, DecodedText(status.ToString()).ptr());
        throw py::error_already_set();
    }
    const py::str filename = DecodedText(status.Path());
    py::object error;
    if (const int nErrno = ErrnoOfReason(status.Reason()); nErrno != 0) {
        // OSError(errno, strerror, filename) is made as the subclass of that errno, as
        // Python's own calls raise it: "[Errno 13] Permission denied: 'closed.html'".
        error = py::handle(PyExc_OSError)(nErrno, py::str(status.Reason()), filename);
    } else {
        // A failure of the file layer's own (a file that shrank while it was read): its words,
        // and the path as the filename.
        error = py::handle(PyExc_OSError)(DecodedText(status.ToString()));
        error.attr("filename") = filename;
    }
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

} // namespace linzor_python
