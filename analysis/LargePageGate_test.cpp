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
