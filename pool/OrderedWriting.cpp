#include "pool/OrderedWriting.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

platform::Status WriteOnThisThread(size_t nParts, const PartWriter& write, platform::ByteSink& sink)
{
    for (size_t i = 0; i < nParts; ++i)
        if (platform::Status status = write(i, sink); !status.ok())
            return status;
    return platform::Status::Ok();
}

// What the workers and the writing thread share.
class Line
{
public:
    Line(size_t nParts, size_t nWindow, size_t nByteBudget)
        : mParts(nParts), mSlots(nWindow), mBudget(nByteBudget)
    { }

    // The next part for a worker, once its slot is free; false when there is none or the
    // writing has ended.
    bool Take(size_t& nPart)
    {
        std::unique_lock lock(mMutex);
        mRoom.wait(lock, [&] { return mStop || mNext >= mParts || mNext < mTurn + mSlots.size(); });
        if (mStop || mNext >= mParts)
            return false;
        nPart = mNext++;
        return true;
    }

    // Hands on bytes of part nPart; false once the writing has ended.
    bool Put(size_t nPart, std::string_view sBytes)
    {
        std::unique_lock lock(mMutex);
        Slot& slot = mSlots[nPart % mSlots.size()];
        // The part whose turn it is waits only for its own bytes to be written (one piece
        // always passes), so that it never waits for the parts after it; the others wait for
        // room in the budget.
        mRoom.wait(lock, [&] {
            return mStop
                || (nPart == mTurn ? slot.nBytes == 0 || slot.nBytes + sBytes.size() <= mBudget
                                   : mHeld + sBytes.size() <= mBudget);
        });
        if (mStop)
            return false;
        // A piece written before is filled again: its memory is not given back and taken
        // afresh for every piece.
        if (mFree.empty()) {
            slot.pieces.emplace_back(sBytes);
        } else {
            mFreeBytes -= mFree.back().capacity();
            slot.pieces.push_back(std::move(mFree.back()));
            mFree.pop_back();
            slot.pieces.back().assign(sBytes);
        }
        mHeld += sBytes.size();
        slot.nBytes += sBytes.size();
        if (nPart == mTurn)
            mReady.notify_one();
        return true;
    }

    void Done(size_t nPart, platform::Status status)
    {
        std::lock_guard lock(mMutex);
        Slot& slot = mSlots[nPart % mSlots.size()];
        slot.bDone = true;
        slot.status = std::move(status);
        if (nPart == mTurn)
            mReady.notify_one();
    }

    // On the writing thread: writes the parts in turn as they come; the first failed part's
    // status.
    platform::Status WriteAll(platform::ByteSink& sink)
    {
        std::deque<std::string> pieces;
        std::unique_lock lock(mMutex);
        while (mTurn < mParts) {
            Slot& slot = mSlots[mTurn % mSlots.size()];
            mReady.wait(lock, [&] { return slot.bDone || !slot.pieces.empty(); });
            pieces.swap(slot.pieces);
            const bool bDone = slot.bDone;
            lock.unlock();
            size_t nBytes = 0;
            bool bWritten = true;
            for (const std::string& piece : pieces) {
                nBytes += piece.size();
                bWritten = bWritten && sink.Write(piece);
            }
            lock.lock();
            mHeld -= nBytes;
            slot.nBytes -= nBytes;
            for (std::string& piece : pieces)
                if (mFreeBytes + piece.capacity() <= mBudget / 4) {
                    mFreeBytes += piece.capacity();
                    mFree.push_back(std::move(piece));
                }
            pieces.clear();
            if (!bWritten) {
                Stop();
                return platform::Status::Ok();
            }
            if (bDone) {
                platform::Status status = std::move(slot.status);
                slot = Slot {};
                ++mTurn;
                if (!status.ok()) {
                    Stop();
                    return status;
                }
            }
            mRoom.notify_all();
        }
        return platform::Status::Ok();
    }

    // Ends the writing; the workers stop at their next call.
    void Stop()
    {
        mStop = true;
        mRoom.notify_all();
    }

private:
    struct Slot
    {
        std::deque<std::string> pieces;
        size_t nBytes = 0; // of the pieces
        bool bDone = false;
        platform::Status status;
    };

    const size_t mParts;
    std::vector<Slot> mSlots; // part i in slot i % size, once part i - size is written
    const size_t mBudget;
    std::mutex mMutex;
    std::condition_variable mReady; // for the writing thread: its part has bytes or is done
    std::condition_variable mRoom; // for the workers: a slot or bytes of the budget came free
    size_t mNext = 0; // the next part to take
    size_t mTurn = 0; // the part being written
    size_t mHeld = 0; // bytes waiting in all slots
    std::vector<std::string> mFree; // pieces written, to be filled again
    size_t mFreeBytes = 0; // their memory, at most a quarter of the budget
    bool mStop = false;
};

// A worker's sink for one part: each write goes on to the line as one piece.
class PartSink final : public platform::ByteSink
{
public:
    PartSink(Line& line, size_t nPart) : mLine(line), mPart(nPart) { }
    bool Write(std::string_view sBytes) override
    {
        return sBytes.empty() || mLine.Put(mPart, sBytes);
    }
    bool Flush() override { return true; }

private:
    Line& mLine;
    const size_t mPart;
};

} // namespace

platform::Status WriteInOrder(size_t nParts, unsigned nWorkers, size_t nByteBudget,
                              const PartWriter& write, platform::ByteSink& sink)
{
    if (nWorkers <= 1 || nParts <= 1)
        return WriteOnThisThread(nParts, write, sink);
    nWorkers = static_cast<unsigned>(std::min<size_t>(nWorkers, nParts));
    // A few parts a worker may be ahead, so that one slow part holds up none.
    Line line(nParts, size_t(4) * nWorkers, nByteBudget);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < nWorkers; ++w) {
        try {
            workers.emplace_back([&] {
                size_t i;
                while (line.Take(i)) {
                    PartSink out(line, i);
                    line.Done(i, write(i, out));
                }
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    if (workers.empty())
        return WriteOnThisThread(nParts, write, sink);
    platform::Status status = line.WriteAll(sink);
    for (std::thread& t : workers)
        t.join();
    return status;
}
