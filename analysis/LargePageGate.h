#pragma once
// Bounds what pages scanned at once take together. A page's texts take about as much memory as
// its output, up to kMaxReportBytes; with many workers, many such pages at once would take
// that many times over. So a page whose output passes nThreshold bytes waits for one of a few
// places for large pages, and keeps it until its caller is done with its findings (the Ticket
// is destroyed). Pages below the threshold never wait. A page holding a place waits for nothing
// else, so the places always come free.

#include <condition_variable>
#include <cstdint>
#include <mutex>

class LargePageGate
{
public:
    LargePageGate(int64_t nThreshold, unsigned nPlaces) : mThreshold(nThreshold), mFree(nPlaces) { }
    LargePageGate(const LargePageGate&) = delete;
    LargePageGate& operator=(const LargePageGate&) = delete;

    // One page's hold on the gate.
    class Ticket
    {
    public:
        explicit Ticket(LargePageGate& gate) : mGate(gate) { }
        ~Ticket() { Release(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

        // The page's output has grown to nBytes: past the threshold, waits for a place.
        void Grow(int64_t nBytes)
        {
            if (!mHeld && nBytes > mGate.mThreshold) {
                mGate.Enter();
                mHeld = true;
            }
        }
        // Whether the page holds a place: it grew past the threshold.
        bool Held() const { return mHeld; }
        void Release()
        {
            if (mHeld)
                mGate.Leave();
            mHeld = false;
        }

    private:
        LargePageGate& mGate;
        bool mHeld = false;
    };

private:
    void Enter()
    {
        std::unique_lock lock(mMutex);
        mFreed.wait(lock, [&] { return mFree > 0; });
        --mFree;
    }
    void Leave()
    {
        {
            std::lock_guard lock(mMutex);
            ++mFree;
        }
        mFreed.notify_one();
    }

    const int64_t mThreshold;
    std::mutex mMutex;
    std::condition_variable mFreed;
    unsigned mFree;
};
