/*
 * Scans pages on worker threads and gives the results back in the order of the paths. Add appends
 * slots and starts threads, a worker claims the next number, scans without the lock and stores the
 * result in its slot, and Take or TryTake removes the front slot. One mutex guards the slots,
 * counters and flags; mThreads is left to the owner.
 */
#include "python/PathScanQueue.h"

#include "analysis/PageScan.h"

#include <algorithm>
#include <cassert>
#include <utility>

PathScanQueue::PathScanQueue(unsigned nWorkers)
    : mWorkers(std::clamp(nWorkers, 1u, kMaxWorkers)), mCapacity(size_t(16) * mWorkers)
{ }

PathScanQueue::~PathScanQueue()
{
    {
        std::lock_guard lock(mMutex);
        // Set under the lock, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        mStopping = true;
    }
    mWork.notify_all();
    for (std::thread& t : mThreads)
        t.join();
}

size_t PathScanQueue::Room() const
{
    std::lock_guard lock(mMutex);
    return mCapacity - mSlots.size();
}

bool PathScanQueue::Empty() const
{
    std::lock_guard lock(mMutex);
    return mSlots.empty();
}

void PathScanQueue::Add(std::vector<std::string>& paths)
{
    bool bWake;
    {
        std::lock_guard lock(mMutex);
        assert(mSlots.size() + paths.size() <= mCapacity);
        for (std::string& sPath : paths)
            mSlots.push_back(Slot { std::move(sPath), std::nullopt });
        // Threads started below need no wake-up, as they look at the line before they sleep.
        bWake = mIdleWorkers > 0;
    }
    // A thread per path added until there are enough: a short list starts no more than it needs.
    for (size_t i = 0; i < paths.size() && mThreads.size() < mWorkers; ++i)
        mThreads.emplace_back([this] { Work(); });
    if (bWake && !paths.empty())
        mWork.notify_all();
    paths.clear();
}

PathScanQueue::Result PathScanQueue::Take()
{
    std::unique_lock lock(mMutex);
    assert(!mSlots.empty());
    // Set under the lock: a result stored earlier ends the wait at once, and a later one sees the
    // flag.
    mOwnerWaiting = true;
    mDone.wait(lock, [this] { return mSlots.front().result.has_value(); });
    mOwnerWaiting = false;
    Result result = std::move(*mSlots.front().result);
    mSlots.pop_front();
    ++mFirst;
    return result;
}

std::optional<PathScanQueue::Result> PathScanQueue::TryTake()
{
    std::lock_guard lock(mMutex);
    assert(!mSlots.empty());
    std::optional<Result> result;
    if (mSlots.front().result) {
        result = std::move(mSlots.front().result);
        mSlots.pop_front();
        ++mFirst;
    }
    return result;
}

void PathScanQueue::Work()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        ++mIdleWorkers;
        mWork.wait(lock, [this] { return mStopping || mNextToScan < mFirst + mSlots.size(); });
        --mIdleWorkers;
        // Tested before a path is claimed, so paths still in line are dropped, not scanned.
        if (mStopping)
            return;
        const size_t nNumber = mNextToScan++;
        // The path is copied: the slot may move in the deque while the page is scanned.
        const std::string sPath = mSlots[nNumber - mFirst].sPath;
        lock.unlock();
        Result result;
        result.status = ScanPage(sPath, result.findings);
        lock.lock();
        // The owner takes results in order, so this slot is still in line.
        const bool bWake = mOwnerWaiting && nNumber == mFirst;
        // The place is worked out again, as mFirst may have moved during the scan: number 7 is
        // slot 2 while mFirst is 5, but slot 0 once 5 and 6 are taken.
        mSlots[nNumber - mFirst].result = std::move(result);
        if (bWake)
            mDone.notify_one();
    }
}
