#include "pool/OrderedPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>

namespace {

struct PoolRun
{
    std::vector<size_t> emitted;
    std::set<unsigned> workersSeen;
    size_t nMostAhead = 0; // the largest distance between an item started and the next emitted
};

PoolRun RunPool(size_t nItems, unsigned nWorkers)
{
    PoolRun r;
    std::mutex m;
    std::atomic<size_t> nEmitted { 0 };
    RunInOrder<std::string>(
        nItems, nWorkers,
        [&](size_t i, unsigned w) {
            {
                std::lock_guard lock(m);
                r.workersSeen.insert(w);
                r.nMostAhead = std::max(r.nMostAhead, i - nEmitted.load());
            }
            // Early items take longest, so that later ones finish first.
            if (i < 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::to_string(i);
        },
        [&](size_t i, std::string&& s) {
            EXPECT_EQ(s, std::to_string(i));
            r.emitted.push_back(i);
            ++nEmitted;
        });
    return r;
}

} // namespace

TEST(RunInOrder, HandsResultsOnInItemOrderWhateverOrderTheyFinishIn)
{
    for (unsigned nWorkers : { 1u, 2u, 8u }) {
        for (size_t nItems : { size_t(0), size_t(1), size_t(5), size_t(500) }) {
            PoolRun r = RunPool(nItems, nWorkers);
            ASSERT_EQ(r.emitted.size(), nItems) << nWorkers << " workers";
            for (size_t i = 0; i < nItems; ++i)
                ASSERT_EQ(r.emitted[i], i) << nWorkers << " workers, " << nItems << " items";
            for (unsigned w : r.workersSeen)
                EXPECT_LT(w, std::max(1u, nWorkers));
        }
    }
}

TEST(RunInOrder, NeverRunsFurtherAheadThanItsWindow)
{
    // Item 0 sleeps while the others are quick: without a window every item would be done
    // and waiting before item 0 is handed on.
    PoolRun r = RunPool(1000, 4);
    // The calling thread takes up to a window of results at once and hands them on while the
    // workers fill the window again: two windows at most, a window being the slots that may
    // wait (8 per worker) and the batch each worker may have drawn (kMaxBatch).
    EXPECT_LE(r.nMostAhead, 2u * (8u + ordered_pool::kMaxBatch) * 4u);
}

// Item 0 is slow and every other result holds 1,000 bytes: with a budget of 10,000 bytes, the
// results finished and not yet handed on stay within the budget plus one kept by each worker
// and the one the calling thread waits for.
// A result larger than the whole budget still passes.
TEST(RunInOrder, KeepsTheBytesWaitingWithinItsBudget)
{
    constexpr size_t kBudget = 10000;
    constexpr unsigned kWorkers = 4;
    for (size_t nBig : { size_t(1000), size_t(50000) }) {
        std::mutex m;
        size_t nFinished = 0, nEmitted = 0, nMostWaiting = 0;
        std::vector<size_t> emitted;
        RunInOrder<std::string>(
            300, kWorkers, kBudget,
            [&](size_t i, unsigned) {
                if (i == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                std::string s(i % 50 == 7 ? nBig : 1000, 'x');
                std::lock_guard lock(m);
                ++nFinished;
                nMostWaiting = std::max(nMostWaiting, nFinished - nEmitted);
                return s;
            },
            [&](size_t i, std::string&&) {
                std::lock_guard lock(m);
                ++nEmitted;
                emitted.push_back(i);
            },
            [](const std::string& s) { return s.size(); });
        ASSERT_EQ(emitted.size(), 300u);
        for (size_t i = 0; i < emitted.size(); ++i)
            ASSERT_EQ(emitted[i], i);
        EXPECT_LE(nMostWaiting, kBudget / 1000 + kWorkers + 1) << nBig;
    }
}

// Items are drawn as the work goes on: the first result is handed on long before the source
// ends, and the source is never drawn far ahead of the work, with one worker or many.
TEST(RunInOrderFrom, DrawsItsItemsAsTheWorkGoesOn)
{
    constexpr size_t kItems = 20000;
    for (unsigned nWorkers : { 1u, 4u }) {
        size_t nDrawn = 0, nDrawnAtFirst = 0, nMostAhead = 0, nEmitted = 0;
        RunInOrderFrom<size_t, std::string>(
            nWorkers, 64 * 1024,
            [&](std::vector<size_t>& items, size_t nMax) {
                for (; nDrawn < kItems && items.size() < nMax; ++nDrawn)
                    items.push_back(nDrawn);
                nMostAhead = std::max(nMostAhead, nDrawn - nEmitted);
            },
            [](size_t i, unsigned) { return std::string(100, char('a' + i % 26)); },
            [&](size_t i, std::string&& s) {
                EXPECT_EQ(i, nEmitted);
                EXPECT_EQ(s[0], char('a' + i % 26));
                if (nEmitted++ == 0)
                    nDrawnAtFirst = nDrawn;
            },
            [](const std::string& s) { return s.size(); });
        EXPECT_EQ(nEmitted, kItems);
        EXPECT_LT(nDrawnAtFirst, kItems / 10) << nWorkers;
        // The budget holds about 500 results; each worker draws a batch of 16 at most.
        EXPECT_LT(nMostAhead, 1000u) << nWorkers;
    }
}

// What waits is bounded by bytes alone: while one slow item holds up the line, the other
// workers go on with as many small items as the budget holds, far more than a window of a few
// per worker would let them (item 0 waits for 2,000 others to be done: it would wait for ever).
TEST(RunInOrder, OneSlowItemLeavesTheOthersWorkingWhileTheBudgetHoldsTheirResults)
{
    std::atomic<size_t> nDone { 0 };
    bool bWaitedLong = false;
    std::vector<size_t> emitted;
    RunInOrder<std::string>(
        5000, 4, size_t(16) << 20,
        [&](size_t i, unsigned) {
            if (i == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (nDone < 2000 && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                bWaitedLong = nDone < 2000;
            }
            ++nDone;
            return std::to_string(i);
        },
        [&](size_t i, std::string&&) { emitted.push_back(i); },
        [](const std::string& s) { return s.size(); });
    EXPECT_FALSE(bWaitedLong);
    ASSERT_EQ(emitted.size(), 5000u);
    for (size_t i = 0; i < emitted.size(); ++i)
        ASSERT_EQ(emitted[i], i);
}
