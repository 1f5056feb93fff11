#include "python/ScanFilesIterator.h"

#include "python/FindingsDict.h"
#include "python/PyInput.h"
#include "python/ScanErrors.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace py = pybind11;

namespace linzor_python {

namespace {

// How many processes have been forked from this one and its parents since the module was
// imported, as os.register_at_fork tells the child; read and written with the GIL held.
unsigned gForkGeneration = 0;

// How long a wait for a page goes on before signals are looked at: a Ctrl-C is felt within
// this, and a wait costs one wake-up per slice.
constexpr std::chrono::milliseconds kSignalSlice(20);

} // namespace

ScanFilesIterator::ScanFilesIterator(py::iterator source, unsigned nWorkers, bool bSkipFailures,
                                     PathScanQueue::ScanFunction scan)
    : mSource(std::move(source)), mWorkers(nWorkers), mSkipFailures(bSkipFailures),
      mScan(std::move(scan))
{ }

ScanFilesIterator::~ScanFilesIterator()
{
    // In a forked child the queue's threads are not there to be stopped, and its lock may have
    // been held by one of them at the fork: it is left as it is, never freed.
    if (Forked())
        (void)mQueue.release();
}

void ScanFilesIterator::CountForks()
{
    py::module_::import("os").attr("register_at_fork")(
        py::arg("after_in_child") = py::cpp_function([] { ++gForkGeneration; }));
}

bool ScanFilesIterator::Forked() const
{
    return mQueue && mForkGeneration != gForkGeneration;
}

py::dict ScanFilesIterator::Next()
{
    if (Forked())
        throw std::runtime_error(
            "this scan_files() iterator was begun in the process this one was forked from, "
            "where its threads stay: call scan_files() again in this process");
    // The GIL is let go while waiting, so another thread could come in meanwhile; the queue
    // has one owner, so such a call is refused, as a generator refuses it.
    if (mRunning)
        throw py::value_error("scan_files iterator already executing");
    mRunning = true;
    struct Done
    {
        bool& b;
        ~Done() { b = false; }
    } done { mRunning };
    if (!mQueue) {
        mQueue
            = std::make_unique<PathScanQueue>(mWorkers, PathScanQueue::kDefaultWaitingBytes, mScan);
        mForkGeneration = gForkGeneration;
    }
    for (;;) {
        if (mNextReady == mReady.size()) {
            // list() and other consumers in C run no Python code between two results, so a
            // Ctrl-C is looked for here as well, once for each batch taken.
            if (PyErr_CheckSignals() != 0)
                throw py::error_already_set();
            mReady.clear();
            mNextReady = 0;
            Refill();
            if (mQueue->Empty())
                throw py::stop_iteration();
            // The GIL is let go only to wait: results already there are taken at once, many
            // under one lock.
            if (mQueue->TakeReady(mReady, kReadyBytes) == 0)
                WaitForOldest();
        }
        // Moved out, so that its memory goes as soon as its dict is made.
        const PathScanQueue::Result result = std::move(mReady[mNextReady++]);
        if (result.status.ok())
            return FindingsDict(result.findings);
        if (!mSkipFailures)
            Raise(result.status);
    }
}

void ScanFilesIterator::WaitForOldest()
{
    for (;;) {
        {
            py::gil_scoped_release release;
            if (mQueue->WaitForOldest(kSignalSlice)) {
                mQueue->TakeReady(mReady, kReadyBytes);
                return;
            }
        }
        // The exception of the signal's handler (KeyboardInterrupt): nothing is lost, the next
        // call goes on where this one stopped.
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    }
}

void ScanFilesIterator::Refill()
{
    // The results taken out but not yet handed on do not hold the workers back: while they are
    // handed on, the queue fills again (at most one queue's worth more).
    const size_t nRoom = mQueue->Room();
    if (mSourceDone || (nRoom < mQueue->Capacity() / 2 && !mQueue->Empty()))
        return;
    std::vector<std::string> batch;
    while (batch.size() < nRoom) {
        PyObject* item = PyIter_Next(mSource.ptr());
        if (!item) {
            if (PyErr_Occurred()) {
                mQueue->Add(batch); // what came before the failure still runs
                throw py::error_already_set();
            }
            mSourceDone = true;
            break;
        }
        std::string sPath;
        try {
            sPath = PathBytes(py::reinterpret_steal<py::object>(item));
        } catch (...) {
            mQueue->Add(batch);
            throw;
        }
        batch.push_back(std::move(sPath));
    }
    mQueue->Add(batch);
}

} // namespace linzor_python
