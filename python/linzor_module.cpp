// The Python module linzor: the analysis of linzor-report for Python programs, on bytes in
// memory or on files, with the findings as dicts shaped like the command's JSON records.

#include "analysis/PageList.h"
#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/FileSystem.h"
#include "pool/PathScanQueue.h"
#include "python/FindingsDict.h"
#include "python/PyInput.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using namespace linzor_python;

namespace {

// The module reads the real disk: its pages, and the kinds and folders of the paths it walks.
platform::PageFiles& Pages()
{
    return platform::RealFileSystem();
}
platform::FolderListing& Folders()
{
    return platform::RealFileSystem();
}

// linzor.ReportTooLargeError, made when the module is imported.
PyObject* gReportTooLarge = nullptr;

// A failed scan as a Python exception: the report limit, or a page that could not be read.
// The message names the path, whose bytes need not be UTF-8: decoded as the texts are.
[[noreturn]] void Raise(const platform::Status& status)
{
    const py::str message = DecodedText(status.ToString());
    PyErr_SetObject(IsReportTooLarge(status) ? gReportTooLarge : PyExc_OSError, message.ptr());
    throw py::error_already_set();
}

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

py::dict ScanFile(py::handle path)
{
    const std::string sPath = PathBytes(path);
    Findings findings;
    platform::Status status;
    {
        py::gil_scoped_release release;
        status = ScanPage(Pages(), sPath, findings, report::Measure());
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

// The iterator scan_files returns: draws paths from the iterable as room comes free, so that
// an iterable of any length is scanned in bounded memory.
class ScanFilesIterator
{
public:
    ScanFilesIterator(py::iterator source, unsigned nWorkers, bool bSkipFailures)
        : mSource(std::move(source)),
          mQueue(nWorkers, PathScanQueue::kDefaultWaitingBytes, PathScanQueue::ScanOn(Pages())),
          mSkipFailures(bSkipFailures)
    { }

    py::dict Next()
    {
        // The GIL is let go while waiting, so another thread could come in meanwhile; the
        // queue has one owner, so such a call is refused, as a generator refuses it.
        if (mRunning)
            throw py::value_error("scan_files iterator already executing");
        mRunning = true;
        struct Done
        {
            bool& b;
            ~Done() { b = false; }
        } done { mRunning };
        for (;;) {
            if (mNextReady == mReady.size()) {
                mReady.clear();
                mNextReady = 0;
                Refill();
                if (mQueue.Empty())
                    throw py::stop_iteration();
                // The GIL is let go only to wait: results already there are taken at once,
                // many under one lock.
                if (mQueue.TakeReady(mReady, kReadyBytes) == 0) {
                    py::gil_scoped_release release;
                    mReady.push_back(mQueue.Take());
                    mQueue.TakeReady(mReady, kReadyBytes);
                }
            }
            // Moved out, so that its memory goes as soon as its dict is made.
            const PathScanQueue::Result result = std::move(mReady[mNextReady++]);
            if (result.status.ok())
                return FindingsDict(result.findings);
            if (!mSkipFailures)
                Raise(result.status);
        }
    }

private:
    // Paths are drawn once half the line is free, or it is empty, many at a time: the workers
    // are woken once for each such batch rather than once a path.
    void Refill()
    {
        // The results taken out but not yet handed on do not hold the workers back: while they
        // are handed on, the queue fills again (at most one queue's worth more).
        const size_t nRoom = mQueue.Room();
        if (mSourceDone || (nRoom < mQueue.Capacity() / 2 && !mQueue.Empty()))
            return;
        std::vector<std::string> batch;
        while (batch.size() < nRoom) {
            PyObject* item = PyIter_Next(mSource.ptr());
            if (!item) {
                if (PyErr_Occurred()) {
                    mQueue.Add(batch); // what came before the failure still runs
                    throw py::error_already_set();
                }
                mSourceDone = true;
                break;
            }
            std::string sPath;
            try {
                sPath = PathBytes(py::reinterpret_steal<py::object>(item));
            } catch (...) {
                mQueue.Add(batch);
                throw;
            }
            batch.push_back(std::move(sPath));
        }
        mQueue.Add(batch);
    }

    py::iterator mSource;
    bool mSourceDone = false;
    PathScanQueue mQueue;
    const bool mSkipFailures;
    bool mRunning = false; // a call of Next is under way; read and written with the GIL held
    // Results taken from the queue and not yet handed out: at most a queue's worth, and up to
    // kReadyBytes beyond the queue's own budget.
    static constexpr size_t kReadyBytes = PathScanQueue::kDefaultWaitingBytes / 4;
    std::vector<PathScanQueue::Result> mReady;
    size_t mNextReady = 0;
};

std::unique_ptr<ScanFilesIterator> ScanFiles(py::iterable paths, const py::object& jobs,
                                             const std::string& sErrors)
{
    if (sErrors != "raise" && sErrors != "skip")
        throw py::value_error("errors must be \"raise\" or \"skip\", not \"" + sErrors + "\"");
    const unsigned nWorkers = WorkerCount(jobs);
    return std::make_unique<ScanFilesIterator>(py::iter(paths), nWorkers, sErrors == "skip");
}

py::list FindPages(py::iterable paths, py::iterable include, bool bHidden, bool bFollowLinks)
{
    if (PyUnicode_Check(paths.ptr()) || PyBytes_Check(paths.ptr()))
        throw py::type_error("paths must be an iterable of paths, not one path");
    std::vector<std::string> given;
    for (py::handle path : paths)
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

constexpr const char* kModuleDoc = R"(Links, images, style sheets and scripts of HTML pages.

The analysis of linzor-report for Python programs. A page's findings are a dict with the keys, in
the order, of a record of ``linzor-report --format json``::

    {"file": "site/index.html", "outcome": "scanned", "length": 2559,
     "links": [{"target": "about.html", "count": 2}, ...],
     "images": [...], "css": [...],
     "script_tags": True,
     "scripts": [{"source": "js/app.js"}, {"function": "show", "parameters": "id, delay"}]}

"outcome" is "scanned", "not_found", "empty" or "too_large" (over 1 MiB); "length" is absent
when the page was not found. "links", "images" and "css" are ascending by bytes, each target
once with its count; "scripts" are in the order found. Pages not scanned have empty lists.

Every text is a str decoded from the page's bytes as UTF-8 with "surrogateescape": bytes that
are not UTF-8 come back by ``text.encode("utf-8", "surrogateescape")``.

Pages are scanned without the GIL, so threads of Python scan at the same time.)";

constexpr const char* kScanDoc = R"(scan(data, name="") -> dict

The findings of one page held in memory.

data: the page's bytes (bytes, bytearray, memoryview) or a str, taken as its UTF-8 encoding
with "surrogateescape". name: what the record's "file" says (str or bytes).
A page over 1 MiB is not scanned (outcome "too_large"), an empty one neither ("empty").

Raises TypeError for data of another type, ReportTooLargeError when the page's report would be
larger than 64 MiB (only pages built for it come near).)";

constexpr const char* kReportDoc = R"(report(data, name) -> bytes

The German report of one page held in memory, byte for byte what log.txt would hold for a file
of that content at the path name (the report's "Datei:" line). Lines end in CR LF; the length is
grouped with the thousands separator of the numeric locale in the environment (LC_ALL,
LC_NUMERIC, LANG).

data and name as for scan(). Raises ReportTooLargeError when the report would be larger than
64 MiB.)";

constexpr const char* kScanFileDoc = R"(scan_file(path) -> dict

The findings of the file at path (str, bytes or os.PathLike), read as linzor-report reads it:
a path naming no regular file gives outcome "not_found" (blanks around the path count for
nothing), an empty file "empty", one over 1 MiB "too_large" without being read.

Raises OSError when the file exists but cannot be read, ReportTooLargeError when its report
would be larger than 64 MiB.)";

constexpr const char* kScanFilesDoc
    = R"(scan_files(paths, jobs=None, errors="raise") -> iterator of dict

The findings of every file of paths (an iterable of str, bytes or os.PathLike; it may be a
generator of any length), in the order given, each as scan_file() gives it. The files are
scanned on jobs threads at once (None: one per core; at most 256); paths are drawn from the
iterable only as results are taken, so that at most 32 per thread are in line or waiting, and
the results waiting hold at most about 320 MiB (a page's own may exceed it, alone): memory stays
bounded however many paths there are and whatever the pages name.

errors: "raise" raises, when its turn comes, the exception of a file that cannot be read or
whose report would be too large (OSError, ReportTooLargeError); "skip" leaves such files out, as
linzor-report leaves out their records.)";

constexpr const char* kFindPagesDoc
    = R"(find_pages(paths, include=(), hidden=False, follow_links=False) -> list of str

The pages linzor-report runs for these paths, in its order: a folder stands for the files below
it, at every depth, named *.html, *.htm or *.xhtml in any case or matching one of the shell
patterns of include (on the name alone, any case), sorted by the bytes of their paths; any
other path is one page as it is. Hidden entries (name beginning with ".") and links to folders
are passed over unless hidden or follow_links is true.

Paths are str (decoded with "surrogateescape", like os.fsdecode), to be handed to scan_files().
Raises OSError when a folder cannot be read.)";

} // namespace

PYBIND11_MODULE(linzor, m)
{
    m.doc() = kModuleDoc;

    // The docstrings begin with the signatures as a reader wants them.
    py::options options;
    options.disable_function_signatures();

    // Kept for the life of the process, as the module keeps it too.
    gReportTooLarge = PyErr_NewExceptionWithDoc(
        "linzor.ReportTooLargeError",
        "The report of a page would be larger than 64 MiB; it is not made.", PyExc_ValueError,
        nullptr);
    if (!gReportTooLarge)
        throw py::error_already_set();
    m.attr("ReportTooLargeError") = py::reinterpret_borrow<py::object>(gReportTooLarge);

    m.attr("MAX_SCANNED_BYTES") = kMaxScannedBytes;
    m.attr("MAX_REPORT_BYTES") = kMaxReportBytes;

    m.def("scan", &Scan, py::arg("data"), py::arg("name") = "", kScanDoc);
    m.def("report", &Report, py::arg("data"), py::arg("name"), kReportDoc);
    m.def("scan_file", &ScanFile, py::arg("path"), kScanFileDoc);

    py::class_<ScanFilesIterator>(m, "ScanFilesIterator",
                                  "The iterator of scan_files(): the findings, in order.")
        .def("__iter__", [](py::object self) { return self; })
        .def("__next__", &ScanFilesIterator::Next);
    m.def("find_pages", &FindPages, py::arg("paths"), py::arg("include") = py::tuple(),
          py::arg("hidden") = false, py::arg("follow_links") = false, kFindPagesDoc);
    m.def("scan_files", &ScanFiles, py::arg("paths"), py::arg("jobs") = py::none(),
          py::arg("errors") = "raise", kScanFilesDoc);
}
