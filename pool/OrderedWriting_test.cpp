#include "pool/OrderedWriting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Part i's bytes: its number and letter, repeated to its length.
std::string PartText(size_t i, size_t nBytes)
{
    std::string s;
    while (s.size() < nBytes)
        s += std::to_string(i) + static_cast<char>('a' + i % 26);
    s.resize(nBytes);
    return s;
}

// Takes what it is given, slowly if asked, and tracks how far the parts' writers got ahead of
// it: the bytes written to the parts' sinks and not yet here.
class WatchingSink final : public platform::ByteSink
{
public:
    explicit WatchingSink(std::atomic<size_t>& nProduced, int nMicrosPerWrite = 0,
                          size_t nFailFrom = SIZE_MAX)
        : mProduced(nProduced), mMicros(nMicrosPerWrite), mFailFrom(nFailFrom)
    { }
    bool Write(std::string_view s) override
    {
        if (mText.size() + s.size() > mFailFrom)
            return false;
        if (mMicros > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(mMicros));
        mMostAhead = std::max(mMostAhead, mProduced.load() - mText.size());
        mText += s;
        return true;
    }
    bool Flush() override { return true; }

    std::string mText;
    size_t mMostAhead = 0;

private:
    std::atomic<size_t>& mProduced;
    const int mMicros;
    const size_t mFailFrom;
};

} // namespace

// Parts of every size (empty, small, far past the budget) come out whole and in order, early
// parts finishing last, with one worker or many; what waits for a slow sink stays bounded.
TEST(WriteInOrder, WritesThePartsInOrderWithBoundedBytesWaiting)
{
    constexpr size_t kBudget = 16 << 10, kPiece = 1 << 10;
    const std::vector<size_t> sizes = { 0, 10, 3000, 0, 1 << 20, 5, 40000, 1, 0, 700 };
    std::string sWant;
    for (size_t i = 0; i < sizes.size(); ++i)
        sWant += PartText(i, sizes[i]);
    for (unsigned nWorkers : { 1u, 2u, 8u }) {
        for (int nMicros : { 0, 20 }) {
            std::atomic<size_t> nProduced { 0 };
            WatchingSink sink(nProduced, nMicros);
            const platform::Status status = WriteInOrder(
                sizes.size(), nWorkers, kBudget,
                [&](size_t i, platform::ByteSink& out) {
                    if (i < 2)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    const std::string s = PartText(i, sizes[i]);
                    for (size_t at = 0; at < s.size(); at += kPiece) {
                        const std::string_view piece = std::string_view(s).substr(at, kPiece);
                        EXPECT_TRUE(out.Write(piece));
                        nProduced += piece.size();
                    }
                    return platform::Status::Ok();
                },
                sink);
            EXPECT_TRUE(status.ok());
            EXPECT_TRUE(sink.mText == sWant) << nWorkers << " workers, " << nMicros << " us";
            EXPECT_LE(sink.mMostAhead, 2 * kBudget + nWorkers * kPiece)
                << nWorkers << " workers, " << nMicros << " us";
        }
    }
}

// The first part that fails ends the writing with its status, after what it wrote; a sink that
// fails ends it too, and the failure is the sink's to tell. Nothing waits forever.
TEST(WriteInOrder, AFailedPartOrSinkEndsTheWriting)
{
    constexpr size_t kParts = 40;
    for (unsigned nWorkers : { 1u, 4u }) {
        std::atomic<size_t> nProduced { 0 };
        WatchingSink sink(nProduced);
        std::atomic<size_t> nPastTheFailure { 0 };
        const platform::Status status = WriteInOrder(
            kParts, nWorkers, 1 << 10,
            [&](size_t i, platform::ByteSink& out) {
                out.Write(PartText(i, 300));
                if (i == 5)
                    return platform::Status::Error("read", "run", "broken");
                if (i > 5)
                    ++nPastTheFailure;
                return platform::Status::Ok();
            },
            sink);
        EXPECT_FALSE(status.ok()) << nWorkers;
        EXPECT_NE(status.ToString().find("broken"), std::string::npos);
        std::string sWant;
        for (size_t i = 0; i <= 5; ++i)
            sWant += PartText(i, 300);
        EXPECT_EQ(sink.mText, sWant) << nWorkers;
        EXPECT_LT(nPastTheFailure.load(), kParts - 6) << "the work goes on past the failure";

        WatchingSink failing(nProduced, 0, 1000);
        EXPECT_TRUE(WriteInOrder(
                        kParts, nWorkers, 1 << 10,
                        [&](size_t i, platform::ByteSink& out) {
                            out.Write(PartText(i, 300));
                            return platform::Status::Ok();
                        },
                        failing)
                        .ok());
        EXPECT_EQ(failing.mText, PartText(0, 300) + PartText(1, 300) + PartText(2, 300));
    }
}
