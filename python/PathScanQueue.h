#pragma once
// Pages scanned on a fixed set of threads, their findings handed back in the order the paths
// were added. The caller adds paths while there is room and takes results one by one, so it can
// draw the paths from a source of any length: at most Capacity() paths (16 per worker) are in
// line or waiting as results at once, and memory stays bounded however many pages there are.
//
// Add, Take and TryTake belong to one thread (the owner); the workers only scan. Destroying the
// queue stops the workers after the pages they are on, also when results were never taken.

#include "analysis/Findings.h"
#include "platform/Status.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class PathScanQueue
{
public:
    // What ScanPage gave for one path: the findings, or why there are none.
    struct Result
    {
        Findings findings;
        platform::Status status;
    };

    // Up to nWorkers threads (at least one, at most kMaxWorkers), one more for each path added
    // until there are that many.
    explicit PathScanQueue(unsigned nWorkers);
    static constexpr unsigned kMaxWorkers = 256;
    ~PathScanQueue();
    PathScanQueue(const PathScanQueue&) = delete;
    PathScanQueue& operator=(const PathScanQueue&) = delete;

    size_t Capacity() const { return mCapacity; }
    // How many paths may be added now.
    size_t Room() const;
    // True when no path added is still to be taken.
    bool Empty() const;
    // Puts the paths in line, in their order, and empties paths; at most Room() of them. Paths
    // added many at a time wake the workers once for all: adding them one by one while the
    // workers wait costs a wake-up each.
    void Add(std::vector<std::string>& paths);
    // The result of the oldest path not yet taken, once it is there; only when !Empty().
    Result Take();
    // That result when it is there already, without waiting; only when !Empty().
    std::optional<Result> TryTake();

private:
    struct Slot
    {
        std::string sPath;
        std::optional<Result> result;
    };

    void Work();

    const unsigned mWorkers;
    const size_t mCapacity;
    mutable std::mutex mMutex;
    std::condition_variable mWork; // a path came into line, or the queue ends
    std::condition_variable mDone; // a result came in
    std::deque<Slot> mSlots; // oldest first; mSlots[k] is path number mFirst + k
    size_t mFirst = 0; // the number of the oldest path not taken
    size_t mNextToScan = 0; // the number of the next path a worker takes up
    bool mStopping = false;
    // Only a thread that waits is woken: with a result every few microseconds, a wake-up for
    // each would cost more than the scans.
    size_t mIdleWorkers = 0; // workers waiting for a path
    bool mOwnerWaiting = false; // the owner waits for the oldest result
    std::vector<std::thread> mThreads;
};
