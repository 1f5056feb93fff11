#pragma once
// Pages scanned on a fixed set of threads, their findings handed back in the order the paths
// were added. The caller adds paths while there is room and takes results one by one, so it can
// draw the paths from a source of any length: at most Capacity() paths (16 per worker) are in
// line or waiting as results at once, and memory stays bounded however many pages there are.
//
// Add and Take belong to one thread (the owner); the workers only scan. Destroying the queue
// stops the workers after the pages they are on, also when results were never taken.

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
    // True when another path may be added.
    bool HasRoom() const;
    // True when no path added is still to be taken.
    bool Empty() const;
    // Puts sPath in line; only when HasRoom().
    void Add(std::string sPath);
    // The result of the oldest path not yet taken, once it is there; only when !Empty().
    Result Take();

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
    std::vector<std::thread> mThreads;
};
