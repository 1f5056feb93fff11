#pragma once
// Pages scanned on a fixed set of threads, their findings handed back in the order the paths
// were added. The caller adds paths while there is room and takes results one by one, so it can
// draw the paths from a source of any length: at most Capacity() paths (16 per worker) are in
// line or waiting as results at once, and the results waiting hold at most a budget of bytes
// (past it, workers take up no new page but the oldest; a page's own result may exceed it,
// alone). Memory stays bounded by bytes however many pages there are and whatever they name.
//
// Add, Take and TryTake belong to one thread (the owner); the workers only scan. Destroying the
// queue stops the workers after the pages they are on, also when results were never taken.

#include "analysis/Findings.h"
#include "platform/PageFiles.h"
#include "platform/Status.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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

    static constexpr unsigned kMaxWorkers = 256;
    static constexpr size_t kDefaultWaitingBytes = size_t(256) << 20;

    // How a worker scans one path: ScanPage (ScanOn), or a stand-in in tests. Must be
    // thread-safe.
    using ScanFunction = std::function<platform::Status(const std::string&, Findings&)>;

    // ScanPage on the pages of a disk, with the German report's measure.
    static ScanFunction ScanOn(platform::PageFiles& pages);

    // Up to nWorkers threads (at least one, at most kMaxWorkers), one more for each path added
    // until there are that many; a thread the system refuses means one worker fewer.
    PathScanQueue(unsigned nWorkers, size_t nWaitingBytes, ScanFunction scan);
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
    // workers wait costs a wake-up each. Throws std::system_error when not even one thread can
    // be started.
    void Add(std::vector<std::string>& paths);
    // The result of the oldest path not yet taken, once it is there; only when !Empty().
    Result Take();
    // That result when it is there already, without waiting; only when !Empty().
    std::optional<Result> TryTake();
    // Waits up to timeout for the result of the oldest path not yet taken, without taking it;
    // true once it is there. Only when !Empty(). The owner waits in such slices when it has
    // something to look at in between (the module: a Ctrl-C).
    bool WaitForOldest(std::chrono::milliseconds timeout);
    // Every result already there from the oldest on, in order, appended to out, as long as
    // they hold at most nMaxBytes together (the first is taken whatever its size); under one
    // lock, so that taking many costs the workers little. The number taken.
    size_t TakeReady(std::vector<Result>& out, size_t nMaxBytes);

    // The bytes the results done and not yet taken hold, as counted against the budget.
    size_t WaitingBytes() const;

    // About the memory a result holds: its texts and entries.
    static size_t ResultBytes(const Result& result);

private:
    struct Slot
    {
        std::string sPath;
        std::optional<Result> result;
        size_t nBytes = 0; // ResultBytes of the result, once there
    };

    void Work();
    // A worker may take up the next path: there is one, and it is the oldest not taken or
    // the results waiting are within the budget. Called with the lock held.
    bool CanStart() const;
    Result TakeFront(); // with the lock held and the front's result there

    const unsigned mWorkers;
    const size_t mCapacity;
    const size_t mWaitingBudget;
    const ScanFunction mScan;
    mutable std::mutex mMutex;
    std::condition_variable mWork; // a path came into line, room in the budget, or the end
    std::condition_variable mDone; // a result came in
    std::deque<Slot> mSlots; // oldest first; mSlots[k] is path number mFirst + k
    size_t mFirst = 0; // the number of the oldest path not taken
    size_t mNextToScan = 0; // the number of the next path a worker takes up
    size_t mWaitingBytes = 0;
    bool mStopping = false;
    // Only a thread that waits is woken: with a result every few microseconds, a wake-up for
    // each would cost more than the scans.
    size_t mIdleWorkers = 0; // workers waiting for a path
    bool mOwnerWaiting = false; // the owner waits for the oldest result
    std::vector<std::thread> mThreads;
};
