#include "platform/HttpProbeServers.h"

#include <gtest/gtest.h>

#include <map>

using platform::HttpProbeServers;
using Clock = HttpProbeServers::Clock;

namespace {

// Plays the probe: a request started without an idle connection opens one (a new descriptor),
// one started with an idle connection of its name takes it; connections shut are closed.
class Servers
{
public:
    explicit Servers(unsigned nPerServer, unsigned nPerSecond = 0) : servers(nPerServer, nPerSecond)
    { }

    uint32_t Name(const std::string& sKey, std::vector<std::string> addresses)
    {
        const uint32_t n = servers.Name(sKey);
        servers.Resolve(n, addresses);
        return n;
    }

    void Queue(uint32_t nName, uint64_t nId)
    {
        nameOf[nId] = nName;
        servers.Queue(nName, nId);
    }

    // The requests started now; each new connection opened at once.
    std::vector<uint64_t> Next(Clock::time_point now = Clock::now())
    {
        std::vector<HttpProbeServers::Go> starts;
        std::vector<int> shut;
        servers.Next(now, starts, shut);
        for (const int fd : shut) {
            servers.Closed(fd);
            ++nShut;
        }
        std::vector<uint64_t> ids;
        for (const auto& go : starts) {
            ids.push_back(go.nId);
            if (go.bReserved) {
                servers.Opened(nNextFd++, nameOf[go.nId], true);
                ++nOpened;
            }
        }
        return ids;
    }

    void End(uint64_t nId) { servers.Ended(nameOf[nId], false); }

    HttpProbeServers servers;
    std::map<uint64_t, uint32_t> nameOf;
    int nNextFd = 100;
    int nOpened = 0;
    int nShut = 0;
};

} // namespace

TEST(HttpProbeServers, NamesOfOneServerShareItsLimitOfRequestsAndConnections)
{
    Servers s(2);
    // Four names, the last two joining the first two into one server by a shared address.
    const uint32_t a = s.Name("a:80", { "10.0.0.1 80" });
    const uint32_t b = s.Name("b:80", { "10.0.0.2 80" });
    const uint32_t c = s.Name("c:80", { "10.0.0.1 80", "10.0.0.2 80" });
    const uint32_t d = s.Name("d:80", { "10.0.0.2 80" });
    const uint32_t other = s.Name("other:80", { "10.0.0.9 80" });
    uint64_t nId = 0;
    for (const uint32_t n : { a, b, c, d, a, b, c, d })
        s.Queue(n, nId++);
    s.Queue(other, 50);
    s.Queue(other, 51);
    std::vector<uint64_t> started = s.Next();
    EXPECT_EQ(started, (std::vector<uint64_t> { 0, 1, 50, 51 }));
    EXPECT_EQ(s.servers.RunningOn(a), 2u);
    uint64_t nDone = 0;
    while (!started.empty()) {
        for (const uint64_t n : started)
            s.End(n);
        started = s.Next();
        nDone += started.size();
        EXPECT_LE(s.servers.RunningOn(a), 2u);
        EXPECT_LE(s.servers.OpenOn(a), 2u);
    }
    EXPECT_EQ(nDone, 6u);
    // Each switch to another name shut an idle connection of a name with none running.
    EXPECT_EQ(s.nOpened - s.nShut, 4); // two on the shared server, two on the other
}

TEST(HttpProbeServers, ARequestWhoseNameHasAnIdleConnectionGoesFirst)
{
    Servers s(1);
    const uint32_t a = s.Name("a:80", { "10.0.0.1 80" });
    const uint32_t b = s.Name("b:80", { "10.0.0.1 80" });
    s.Queue(a, 1);
    EXPECT_EQ(s.Next(), std::vector<uint64_t> { 1 });
    s.Queue(b, 2);
    s.Queue(a, 3);
    s.End(1);
    EXPECT_EQ(s.Next(), std::vector<uint64_t> { 3 }); // on a's connection, kept open
    EXPECT_EQ(s.nOpened, 1);
    s.End(3);
    EXPECT_EQ(s.Next(), std::vector<uint64_t> { 2 }); // a's idle connection shut for b's
    EXPECT_EQ(s.nShut, 1);
    EXPECT_EQ(s.servers.OpenOn(a), 1u);
}

TEST(HttpProbeServers, ANewConnectionWaitsWhileTheServersConnectionsAreInUse)
{
    Servers s(2);
    const uint32_t a = s.Name("a:80", { "10.0.0.1 80" });
    const uint32_t b = s.Name("b:80", { "10.0.0.1 80" });
    s.Queue(a, 1);
    s.Queue(a, 2);
    EXPECT_EQ(s.Next().size(), 2u);
    s.End(1); // a keeps two connections, one of them idle, and still runs a request
    s.Queue(b, 3);
    // Which of a's connections is idle is not known while a runs: b waits rather than open a
    // third one.
    EXPECT_TRUE(s.Next().empty());
    s.End(2);
    EXPECT_EQ(s.Next(), std::vector<uint64_t> { 3 });
    EXPECT_EQ(s.servers.OpenOn(b), 2u);
}

TEST(HttpProbeServers, RequestsCancelledOrHeldByTheRateStartWhenTheyMay)
{
    Servers s(4, 10); // ten a second: one every 100 ms
    const uint32_t a = s.Name("a:80", { "10.0.0.1 80" });
    for (uint64_t n = 1; n <= 3; ++n)
        s.Queue(a, n);
    s.servers.Cancel(2);
    const Clock::time_point now = Clock::now();
    EXPECT_EQ(s.Next(now), std::vector<uint64_t> { 1 });
    EXPECT_EQ(s.servers.NextWake(), now + std::chrono::milliseconds(100));
    EXPECT_TRUE(s.Next(now + std::chrono::milliseconds(99)).empty());
    EXPECT_EQ(s.Next(now + std::chrono::milliseconds(100)), std::vector<uint64_t> { 3 });
    EXPECT_EQ(s.servers.NextWake(), Clock::time_point::max());
}
