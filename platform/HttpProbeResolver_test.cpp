/*
 * Resolves twelve names through the real resolver and checks that their results arrive, that wake
 * was called and that the loopback addresses are right.
 */
#include "platform/HttpProbeResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

using platform::HttpProbeResolver;

TEST(HttpProbeResolver, NamesAreResolvedInThreadsThatWakeTheProbe)
{
    std::mutex mutex;
    std::condition_variable woken;
    int nWakes = 0;
    HttpProbeResolver resolver([&] {
        std::lock_guard lock(mutex);
        ++nWakes;
        woken.notify_all();
    });
    // More names than threads: those beyond wait for one.
    for (uint32_t n = 0; n < 12; ++n)
        resolver.Resolve(n, n % 2 ? "localhost" : "127.0.0.1", "80");
    std::vector<HttpProbeResolver::Result> results;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (results.size() < 12 && std::chrono::steady_clock::now() < deadline) {
        std::unique_lock lock(mutex);
        // The wait is bounded, since a wake that came before it is not signalled again.
        woken.wait_for(lock, std::chrono::milliseconds(50));
        // Unlocked before Take, because the callback takes this mutex while the resolver's is
        // held; taking the two in the other order could deadlock.
        lock.unlock();
        resolver.Take(results);
    }
    ASSERT_EQ(results.size(), 12u);
    // Read without the mutex: a wake runs under the resolver's lock, so it is over before Take can
    // see its result.
    EXPECT_GE(nWakes, 1);
    for (const HttpProbeResolver::Result& r : results) {
        EXPECT_EQ(r.nError, 0) << r.sError;
        if (r.nName % 2 == 0)
            EXPECT_EQ(r.addresses, std::vector<std::string> { "127.0.0.1" });
        else
            EXPECT_TRUE(
                std::find(r.addresses.begin(), r.addresses.end(), "127.0.0.1") != r.addresses.end()
                || std::find(r.addresses.begin(), r.addresses.end(), "::1") != r.addresses.end());
    }
}
