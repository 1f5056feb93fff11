#include "analysis/LargePageGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Twelve pages at once, every second one large: at most two large ones hold a place at a time,
// the small ones never wait, and every page gets through.
TEST(LargePageGate, LetsAFewLargePagesThroughAtATime)
{
    LargePageGate gate(1000, 2);
    std::atomic<int> nInside { 0 }, nMostInside { 0 }, nDone { 0 };
    std::vector<std::thread> pages;
    for (int i = 0; i < 12; ++i) {
        pages.emplace_back([&, i] {
            LargePageGate::Ticket ticket(gate);
            ticket.Grow(999); // small so far: never waits
            if (i % 2 == 0) {
                ticket.Grow(5000);
                const int n = ++nInside;
                for (int m = nMostInside; n > m && !nMostInside.compare_exchange_weak(m, n);)
                    ;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ticket.Grow(6000); // already holds its place
                --nInside;
            }
            ++nDone;
        });
    }
    for (std::thread& t : pages)
        t.join();
    EXPECT_EQ(nDone, 12);
    EXPECT_LE(nMostInside, 2);
    EXPECT_GE(nMostInside, 1);
}

} // namespace

namespace {

// The page whose findings are handed on next never waits for a place held by pages after it:
// it takes the place kept for it; any other page waits until a place comes free.
TEST(LargePageGate, ThePageHandedOnNextNeverWaitsForThePagesAfterIt)
{
    LargePageGate gate(1000, 1);
    gate.SetNext(3);
    LargePageGate::Ticket later(gate, 5);
    later.Grow(5000); // takes the one place
    LargePageGate::Ticket next(gate, 3);
    next.Grow(5000); // does not wait: the place kept for the next page
    EXPECT_TRUE(next.Held());
    std::atomic<bool> bOtherIn { false };
    std::thread other([&] {
        LargePageGate::Ticket ticket(gate, 4);
        ticket.Grow(5000);
        bOtherIn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(bOtherIn); // neither place is free for page 4
    // Handed on, the ticket goes with the findings (moved), and holds the place until released.
    LargePageGate::Ticket moved(std::move(next));
    EXPECT_FALSE(next.Held());
    EXPECT_TRUE(moved.Held());
    moved.Release();
    gate.SetNext(4); // page 4 is next now: it takes the kept place
    other.join();
    EXPECT_TRUE(bOtherIn);
}

} // namespace
