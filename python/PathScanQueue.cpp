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
        mStopping = true;
    }
    mWork.notify_all();
    for (std::thread& t : mThreads)
        t.join();
}

bool PathScanQueue::HasRoom() const
{
    std::lock_guard lock(mMutex);
    return mSlots.size() < mCapacity;
}

bool PathScanQueue::Empty() const
{
    std::lock_guard lock(mMutex);
    return mSlots.empty();
}

void PathScanQueue::Add(std::string sPath)
{
    {
        std::lock_guard lock(mMutex);
        assert(mSlots.size() < mCapacity);
        mSlots.push_back(Slot { std::move(sPath), std::nullopt });
    }
    // A thread per path added until there are enough: a short list starts no more than it needs.
    if (mThreads.size() < mWorkers)
        mThreads.emplace_back([this] { Work(); });
    mWork.notify_one();
}

PathScanQueue::Result PathScanQueue::Take()
{
    std::unique_lock lock(mMutex);
    assert(!mSlots.empty());
    mDone.wait(lock, [this] { return mSlots.front().result.has_value(); });
    Result result = std::move(*mSlots.front().result);
    mSlots.pop_front();
    ++mFirst;
    return result;
}

void PathScanQueue::Work()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        mWork.wait(lock, [this] { return mStopping || mNextToScan < mFirst + mSlots.size(); });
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
        const bool bOldest = nNumber == mFirst;
        mSlots[nNumber - mFirst].result = std::move(result);
        if (bOldest)
            mDone.notify_one();
    }
}
