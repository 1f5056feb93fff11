#include "pool/PathScanQueue.h"

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

PathScanQueue::ScanFunction PathScanQueue::ScanOn(platform::PageFiles& pages)
{
    return [&pages](const std::string& sPath, Findings& findings) {
        return ScanPage(pages, sPath, findings, report::Measure());
    };
}

PathScanQueue::PathScanQueue(unsigned nWorkers, size_t nWaitingBytes, ScanFunction scan)
    : mWorkers(std::clamp(nWorkers, 1u, kMaxWorkers)), mCapacity(size_t(16) * mWorkers),
      mWaitingBudget(nWaitingBytes), mScan(std::move(scan))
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

size_t PathScanQueue::WaitingBytes() const
{
    std::lock_guard lock(mMutex);
    return mWaitingBytes;
}

size_t PathScanQueue::ResultBytes(const Result& result)
{
    const Findings& f = result.findings;
    return sizeof(Result) + f.sFile.capacity() + f.ListBytes();
}

void PathScanQueue::Add(std::vector<std::string>& paths)
{
    bool bWake;
    {
        std::lock_guard lock(mMutex);
        assert(mSlots.size() + paths.size() <= mCapacity);
        for (std::string& sPath : paths)
            mSlots.push_back(Slot { std::move(sPath), std::nullopt, 0 });
        bWake = mIdleWorkers > 0;
    }
    // A thread per path added until there are enough: a short list starts no more than it needs.
    for (size_t i = 0; i < paths.size() && mThreads.size() < mWorkers; ++i) {
        try {
            mThreads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // The system has no thread more to give: go on with those there are.
            if (mThreads.empty())
                throw;
            break;
        }
    }
    if (bWake && !paths.empty())
        mWork.notify_all();
    paths.clear();
}

PathScanQueue::Result PathScanQueue::TakeFront()
{
    Slot& front = mSlots.front();
    Result result = std::move(*front.result);
    const bool bWasOver = mWaitingBytes > mWaitingBudget;
    mWaitingBytes -= front.nBytes;
    mSlots.pop_front();
    ++mFirst;
    // Workers held back by the budget, or by a new oldest path not taken up yet, may go on;
    // when there is nothing for them, none is woken.
    if ((bWasOver || mNextToScan == mFirst) && mIdleWorkers > 0 && CanStart())
        mWork.notify_all();
    return result;
}

PathScanQueue::Result PathScanQueue::Take()
{
    std::unique_lock lock(mMutex);
    assert(!mSlots.empty());
    mOwnerWaiting = true;
    mDone.wait(lock, [this] { return mSlots.front().result.has_value(); });
    mOwnerWaiting = false;
    return TakeFront();
}

bool PathScanQueue::WaitForOldest(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mMutex);
    assert(!mSlots.empty());
    mOwnerWaiting = true;
    const bool bThere
        = mDone.wait_for(lock, timeout, [this] { return mSlots.front().result.has_value(); });
    mOwnerWaiting = false;
    return bThere;
}

std::optional<PathScanQueue::Result> PathScanQueue::TryTake()
{
    std::lock_guard lock(mMutex);
    assert(!mSlots.empty());
    if (!mSlots.front().result)
        return std::nullopt;
    return TakeFront();
}

size_t PathScanQueue::TakeReady(std::vector<Result>& out, size_t nMaxBytes)
{
    std::lock_guard lock(mMutex);
    size_t nTaken = 0, nBytes = 0;
    while (!mSlots.empty() && mSlots.front().result
           && (nTaken == 0 || nBytes + mSlots.front().nBytes <= nMaxBytes)) {
        nBytes += mSlots.front().nBytes;
        out.push_back(TakeFront());
        ++nTaken;
    }
    return nTaken;
}

bool PathScanQueue::CanStart() const
{
    // The oldest path is always taken up: the owner waits for it, and the results waiting
    // behind it go only once it is done.
    return mNextToScan < mFirst + mSlots.size()
        && (mNextToScan == mFirst || mWaitingBytes <= mWaitingBudget);
}

void PathScanQueue::Work()
{
    std::unique_lock lock(mMutex);
    for (;;) {
        ++mIdleWorkers;
        mWork.wait(lock, [this] { return mStopping || CanStart(); });
        --mIdleWorkers;
        if (mStopping)
            return;
        const size_t nNumber = mNextToScan++;
        // The path is copied: the slot may move in the deque while the page is scanned.
        const std::string sPath = mSlots[nNumber - mFirst].sPath;
        lock.unlock();
        Result result;
        result.status = mScan(sPath, result.findings);
        const size_t nBytes = ResultBytes(result);
        lock.lock();
        // The owner takes results in order, so this slot is still in line.
        const bool bWake = mOwnerWaiting && nNumber == mFirst;
        Slot& slot = mSlots[nNumber - mFirst];
        slot.result = std::move(result);
        slot.nBytes = nBytes;
        mWaitingBytes += nBytes;
        if (bWake)
            mDone.notify_one();
    }
}
