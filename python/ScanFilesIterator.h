#pragma once
// The iterator linzor.scan_files returns: the findings of the paths of an iterable, in its
// order, scanned on a PathScanQueue's threads. Paths are drawn from the iterable as room comes
// free, so that an iterable of any length is scanned in bounded memory. Needs the GIL.
//
// While it waits for a page, a signal (Ctrl-C) raises its exception within a few hundredths of
// a second. Its threads are begun with the first result asked for; a process forked after that
// (os.fork, multiprocessing's "fork") has none of them, so there the iterator refuses to go on
// with a RuntimeError rather than wait for ever.

#include "pool/PathScanQueue.h"

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace linzor_python {

class ScanFilesIterator
{
public:
    ScanFilesIterator(pybind11::iterator source, unsigned nWorkers, bool bSkipFailures,
                      PathScanQueue::ScanFunction scan);
    ~ScanFilesIterator();
    ScanFilesIterator(const ScanFilesIterator&) = delete;
    ScanFilesIterator& operator=(const ScanFilesIterator&) = delete;

    // The next page's findings as a dict; raises StopIteration after the last.
    pybind11::dict Next();

    // Counts the processes forked from this one; called in the child after each fork. Once,
    // when the module is imported.
    static void CountForks();

private:
    // Paths are drawn once half the line is free, or it is empty, many at a time.
    void Refill();
    // Until the oldest result is there, with the GIL let go; signals are looked at in between.
    void WaitForOldest();
    bool Forked() const;

    pybind11::iterator mSource;
    bool mSourceDone = false;
    const unsigned mWorkers;
    const bool mSkipFailures;
    const PathScanQueue::ScanFunction mScan;
    // Made at the first call of Next, in the process that makes it (see Forked).
    std::unique_ptr<PathScanQueue> mQueue;
    unsigned mForkGeneration = 0;
    bool mRunning = false; // a call of Next is under way; read and written with the GIL held
    // Results taken from the queue and not yet handed out: at most a queue's worth, and up to
    // kReadyBytes beyond the queue's own budget.
    static constexpr size_t kReadyBytes = PathScanQueue::kDefaultWaitingBytes / 4;
    std::vector<PathScanQueue::Result> mReady;
    size_t mNextReady = 0;
};

} // namespace linzor_python
