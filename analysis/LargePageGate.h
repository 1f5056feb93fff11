#pragma once
// Bounds what pages scanned at once take together. A page's texts take about as much memory as
// its output, up to kMaxReportBytes; with many workers, many such pages at once would take
// that many times over. So a page whose output passes nThreshold bytes waits for one of a few
// places for large pages, and keeps it until its caller is done with its findings (the Ticket
// is released or destroyed; it may be handed on with the findings until they wait, counted,
// for their turn). Pages below the threshold never wait.
//
// When the pages' findings are handed on in the pages' order, the page whose turn comes next
// must never wait for a place held by pages after it (they wait for it: neither would go on).
// So the caller may name each page's number in that order and tell the gate which number is
// next (SetNext): that page takes one place kept for it alone when the others are taken.
// A page holding a place waits for nothing else, so the places always come free.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

class LargePageGate
{
public:
    static constexpr size_t kNoNumber = std::numeric_limits<size_t>::max();

    LargePageGate(int64_t nThreshold, unsigned nPlaces) : mThreshold(nThreshold), mFree(nPlaces) { }
    LargePageGate(const LargePageGate&) = delete;
    LargePageGate& operator=(const LargePageGate&) = delete;

    // The number of the page whose findings are handed on next.
    void SetNext(size_t nPage)
    {
        {
            std::lock_guard lock(mMutex);
            mNext = nPage;
        }
        mFreed.notify_all();
    }

    // One page's hold on the gate.
    class Ticket
    {
    public:
        Ticket() = default;
        explicit Ticket(LargePageGate& gate, size_t nPage = kNoNumber) : mGate(&gate), mPage(nPage)
        { }
        ~Ticket() { Release(); }
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        Ticket(Ticket&& other) noexcept
            : mGate(std::exchange(other.mGate, nullptr)), mPage(other.mPage),
              mHeld(std::exchange(other.mHeld, Place::None))
        { }
        Ticket& operator=(Ticket&& other) noexcept
        {
            if (this != &other) {
                Release();
                mGate = std::exchange(other.mGate, nullptr);
                mPage = other.mPage;
                mHeld = std::exchange(other.mHeld, Place::None);
            }
            return *this;
        }

        // The page's output has grown to nBytes: past the threshold, waits for a place.
        void Grow(int64_t nBytes)
        {
            if (mGate && mHeld == Place::None && nBytes > mGate->mThreshold)
                mHeld = mGate->Enter(mPage);
        }
        // Whether the page holds a place: it grew past the threshold.
        bool Held() const { return mHeld != Place::None; }
        void Release()
        {
            if (mHeld != Place::None)
                mGate->Leave(mHeld);
            mHeld = Place::None;
        }

    private:
        enum class Place { None, Shared, Next };
        LargePageGate* mGate = nullptr;
        size_t mPage = kNoNumber;
        Place mHeld = Place::None;
        friend class LargePageGate;
    };

private:
    Ticket::Place Enter(size_t nPage)
    {
        std::unique_lock lock(mMutex);
        mFreed.wait(lock, [&] {
            return mFree > 0 || (nPage != kNoNumber && nPage == mNext && !mNextTaken);
        });
        if (mFree > 0) {
            --mFree;
            return Ticket::Place::Shared;
        }
        mNextTaken = true;
        return Ticket::Place::Next;
    }
    void Leave(Ticket::Place place)
    {
        {
            std::lock_guard lock(mMutex);
            if (place == Ticket::Place::Shared)
                ++mFree;
            else
                mNextTaken = false;
        }
        mFreed.notify_all();
    }

    const int64_t mThreshold;
    std::mutex mMutex;
    std::condition_variable mFreed;
    unsigned mFree;
    size_t mNext = kNoNumber; // the page handed on next, when the caller numbers them
    bool mNextTaken = false; // its place is held (by it, or by a page that was next before)
};
