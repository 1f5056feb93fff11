// The extension linzor._linzor: the analysis of linzor-report for Python programs, on bytes in
// memory or on files, with the findings as dicts shaped like the command's JSON records. The
// package linzor (python/linzor/__init__.py) gives each function its Python signature and its
// documentation, and is what programs import.

#include "analysis/PageList.h"
#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/FileSystem.h"
#include "pool/PathScanQueue.h"
#include "python/FindingsDict.h"
#include "python/PyInput.h"
#include "python/ScanErrors.h"
#include "python/ScanFilesIterator.h"
#include "python/WarcScanIterator.h"
#include "text/Text.h"
#include "url/Url.h"

#include <pybind11/pybind11.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using namespace linzor_python;

namespace {

// The findings of a page in memory; the scan runs without the GIL.
Findings ScanData(py::handle data, py::handle name)
{
    Findings findings;
    findings.sFile = NameBytes(name);
    platform::ContentBlock content;
    int64_t nLength = 0;
    PageContent(data, kMaxScannedBytes, content, nLength);
    if (nLength == 0 || nLength > kMaxScannedBytes) {
        // What ScanContent gives such a page, without a copy of a page too long to scan.
        findings.nLength = nLength;
        findings.outcome = nLength == 0 ? PageOutcome::Empty : PageOutcome::TooLarge;
        return findings;
    }
    platform::Status status;
    {
        py::gil_scoped_release release;
        status = ScanContent(content, findings, report::Measure());
    }
    if (!status.ok())
        Raise(status);
    return findings;
}

py::dict Scan(py::handle data, py::handle name)
{
    return FindingsDict(ScanData(data, name));
}

py::bytes Report(py::handle data, py::handle name)
{
    const Findings findings = ScanData(data, name);
    std::string sReport;
    {
        py::gil_scoped_release release;
        report::WriteReport(findings, sReport);
    }
    return py::bytes(sReport);
}

// The module reads the real disk: its pages, and the kinds and folders of the paths it walks.
platform::PageFiles& Pages()
{
    return platform::RealFileSystem();
}
platform::FolderListing& Folders()
{
    return platform::RealFileSystem();
}

// The page at sPath, read as linzor-report reads it. A folder, which the command walks for
// its pages and never reads, is a failure here, as open() fails on one (EISDIR): its path was
// given as a page's by mistake. Thread-safe.
platform::Status ScanOnePage(const std::string& sPath, Findings& findings)
{
    platform::PageFiles& disk = Pages();
    platform::Status status = ScanPage(disk, sPath, findings, report::Measure());
    if (status.ok() && findings.outcome == PageOutcome::NotFound
        && disk.KindOf(sPath) == platform::FileKind::Directory)
        return platform::Status::FromErrno(EISDIR, "read", sPath);
    return status;
}

// A TypeError for a str, bytes or os.PathLike given where an iterable of paths belongs: a str
// would otherwise be taken letter by letter as paths of one letter each.
void RefuseOnePath(py::handle paths, const char* sFunction, const char* sForOne)
{
    if (PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr())
        || PyObject_HasAttrString(reinterpret_cast<PyObject*>(Py_TYPE(paths.ptr())), "__fspath__"))
        throw py::type_error(std::string(sFunction) + "() takes an iterable of paths, not one path "
                             + py::repr(paths).cast<std::string>() + ": give [path], or "
                             + sForOne);
}

py::dict ScanFile(py::handle path)
{
    const std::string sPath = PathBytes(path);
    Findings findings;
    platform::Status status;
    {
        py::gil_scoped_release release;
        status = ScanOnePage(sPath, findings);
    }
    if (!status.ok())
        Raise(status);
    return FindingsDict(findings);
}

unsigned WorkerCount(const py::object& jobs)
{
    if (jobs.is_none())
        return std::max(1u, std::thread::hardware_concurrency());
    if (!PyLong_Check(jobs.ptr()) || PyBool_Check(jobs.ptr()))
        throw py::type_error("jobs must be an int or None");
    int nOverflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(jobs.ptr(), &nOverflow);
    if (nOverflow > 0)
        return PathScanQueue::kMaxWorkers;
    if (nOverflow == 0 && n >= 1)
        return static_cast<unsigned>(std::min<long long>(n, PathScanQueue::kMaxWorkers));
    throw py::value_error("jobs must be at least 1");
}

std::unique_ptr<ScanFilesIterator> ScanFiles(const py::object& paths, const py::object& jobs,
                                             const std::string& sErrors)
{
    RefuseOnePath(paths, "scan_files", "scan_file(path) for one page");
    if (sErrors != "raise" && sErrors != "skip")
        throw py::value_error("errors must be \"raise\" or \"skip\", not \"" + sErrors + "\"");
    const unsigned nWorkers = WorkerCount(jobs);
    return std::make_unique<ScanFilesIterator>(py::iter(paths), nWorkers, sErrors == "skip",
                                               &ScanOnePage);
}

py::list FindPages(const py::object& paths, py::iterable include, bool bHidden, bool bFollowLinks)
{
    RefuseOnePath(paths, "find_pages", "a folder in a list: [folder]");
    std::vector<std::string> given;
    for (py::handle path : py::iter(paths))
        given.push_back(PathBytes(path));
    PageSearch search;
    search.bHidden = bHidden;
    search.bFollowLinks = bFollowLinks;
    for (py::handle pattern : include) {
        search.extraPatterns.push_back(NameBytes(pattern));
        if (search.extraPatterns.back().empty())
            throw py::value_error("an include pattern must not be empty");
    }
    std::vector<PageJob> pages;
    std::vector<platform::Status> failures;
    {
        py::gil_scoped_release release;
        CollectPages(Pages(), Folders(), given, search, pages, failures);
    }
    if (!failures.empty())
        Raise(failures.front());
    py::list result;
    for (const PageJob& page : pages)
        result.append(DecodedText(page.sPath));
    return result;
}

// reference resolved against the absolute URL base, serialized; ValueError when the base is no
// absolute URL or the reference resolves to none. Both str, taken as UTF-8.
// The UTF-8 bytes of a str argument; TypeError for anything else (bytes too: a URL is text).
std::string UrlText(py::handle text, const char* sWhat)
{
    if (!py::isinstance<py::str>(text))
        throw py::type_error(std::string(sWhat) + " must be str, not "
                             + std::string(py::str(py::type::handle_of(text).attr("__name__"))));
    return text.cast<std::string>();
}

py::str Resolve(py::handle baseText, py::handle referenceText)
{
    const std::string sBase = UrlText(baseText, "base");
    const std::string sReference = UrlText(referenceText, "reference");
    const std::optional<url::Url> base = url::Parse(sBase);
    if (!base)
        throw py::value_error("not an absolute URL: " + sBase);
    std::string sWhy;
    const std::optional<url::Url> resolved = url::Parse(sReference, &*base, sWhy);
    if (!resolved)
        throw py::value_error("not a URL against " + base->Href() + ": " + sReference
                              + (sWhy.empty() ? "" : " (" + sWhy + ")"));
    return py::str(resolved->Href());
}

} // namespace

namespace {

// The pages of the WARC archive at path; its reader opened here, so that a file that cannot be
// opened raises at once.
std::unique_ptr<WarcScanIterator> ScanWarc(py::handle path, const py::object& jobs,
                                           const std::string& sErrors)
{
    if (sErrors != "raise" && sErrors != "skip")
        throw py::value_error("errors must be \"raise\" or \"skip\"");
    const std::string sPath = PathBytes(path);
    std::unique_ptr<platform::SequentialFile> file;
    if (platform::Status status = platform::RealFileSystem().OpenSequential(sPath, file);
        !status.ok())
        Raise(status);
    return std::make_unique<WarcScanIterator>(std::move(file), sPath, WorkerCount(jobs),
                                              sErrors == "raise");
}

} // namespace

PYBIND11_MODULE(_linzor, m)
{
    m.doc() = "The compiled part of the package linzor; import linzor, which documents it.";

    AddReportTooLargeError(m);
    ScanFilesIterator::CountForks();
    m.attr("MAX_SCANNED_BYTES") = kMaxScannedBytes;
    m.attr("MAX_REPORT_BYTES") = kMaxReportBytes;
    m.attr("__version__") = LINZOR_VERSION;

    // Called by the functions of the same names in linzor/__init__.py, which say what they do.
    m.def("scan", &Scan, py::arg("data"), py::arg("name"));
    m.def("report", &Report, py::arg("data"), py::arg("name"));
    m.def("scan_file", &ScanFile, py::arg("path"));
    m.def("find_pages", &FindPages, py::arg("paths"), py::arg("include"), py::arg("hidden"),
          py::arg("follow_links"));
    m.def("scan_files", &ScanFiles, py::arg("paths"), py::arg("jobs"), py::arg("errors"));
    m.def("resolve", &Resolve, py::arg("base"), py::arg("reference"));
    m.def("scan_warc", &ScanWarc, py::arg("path"), py::arg("jobs"), py::arg("errors"));
    py::class_<WarcScanIterator>(m, "WarcScanIterator",
                                 "The iterator of scan_warc(): (uri, findings), in order.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &WarcScanIterator::Next)
        .attr("__module__")
        = "linzor";

    py::class_<ScanFilesIterator>(m, "ScanFilesIterator",
                                  "The iterator of scan_files(): the findings, in order.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &ScanFilesIterator::Next)
        // Shown, and found by pickle, where programs see it.
        .attr("__module__")
        = "linzor";
}
