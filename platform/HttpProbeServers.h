#pragma once
// The probe's bookkeeping of servers (see HttpProbe.h): which server each host name is, which
// requests wait for one, and when each may start, so that a server never has more than its
// number of requests running or of connections open, however many names it has. Plain
// bookkeeping without the network: the probe tells it what happens and does what it says.
//
// A request that finds no idle connection of its own name opens one: it may start when the
// server's open connections (and those being opened) are below the limit, or once an idle
// connection of another of the server's names has been shut to make room. Connections are
// counted by their descriptors, as the probe opens and closes them.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform {

class HttpProbeServers
{
public:
    using Clock = std::chrono::steady_clock;

    // nPerServer: requests running and connections open at once on one server; nPerSecond:
    // requests started per server and second, 0 for no limit.
    HttpProbeServers(unsigned nPerServer, unsigned nPerSecond);

    // The index of a name (its host and port), the same for the same key.
    uint32_t Name(const std::string& sKey);
    bool IsResolved(uint32_t nName) const { return mNames[nName].nServer != kNone; }
    // Gives a name its addresses (each with its port): it joins the server of every name that
    // shares one of them, and servers joined so become one.
    void Resolve(uint32_t nName, const std::vector<std::string>& addresses);

    // Queues a request of a resolved name.
    void Queue(uint32_t nName, uint64_t nId);
    // Takes a queued request out (its time ran out before it could start).
    void Cancel(uint64_t nId) { mCancelled.insert(nId); }

    struct Go
    {
        uint64_t nId = 0;
        bool bReserved = false; // a connection is counted for it until it opens one or ends
    };
    // Appends the requests that may start now, and the descriptors of idle connections to shut
    // (before those requests start) to make room.
    void Next(Clock::time_point now, std::vector<Go>& starts, std::vector<int>& shut);
    // When a request waits for the rate, when it may start; Clock::time_point::max() for none.
    Clock::time_point NextWake() const { return mWake; }

    // A request that Next started has ended (bReserved: it still held its reservation).
    void Ended(uint32_t nName, bool bReserved);
    // A connection was opened for a request of the name (bReserved: the one counted for it).
    void Opened(int fd, uint32_t nName, bool bReserved);
    // A connection was closed (one shut by Next, or one the library closed).
    void Closed(int fd);

    // For tests: the connections counted open on the name's server, and its requests running.
    unsigned OpenOn(uint32_t nName) const;
    unsigned RunningOn(uint32_t nName) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct NameState
    {
        uint32_t nServer = kNone; // until resolved
        unsigned nRunning = 0;
        std::vector<int> sockets; // open, not shut
    };
    struct Queued
    {
        uint64_t nId;
        uint32_t nName;
    };
    struct Server
    {
        uint32_t nParent; // the server it was joined into, itself for a root
        unsigned nRunning = 0;
        unsigned nOpen = 0; // connections open, not shut
        unsigned nReserved = 0; // connections being opened for requests started
        std::deque<Queued> queue;
        std::vector<uint32_t> names;
        Clock::time_point nextStart;
        bool bListed = false; // in mWaiting
    };
    struct Socket
    {
        uint32_t nName;
    };

    uint32_t Root(uint32_t nServer);
    uint32_t NewServer();
    void Join(uint32_t nInto, uint32_t nFrom);
    void List(uint32_t nServer);
    // The requests of one server that may start now; false when it has none left waiting.
    bool StartOn(uint32_t nServer, Clock::time_point now, std::vector<Go>& starts,
                 std::vector<int>& shut);
    // An idle connection of a name of the server other than those running, shut to make room.
    bool ShutIdle(Server& s, std::vector<int>& shut);

    const unsigned mPerServer;
    const Clock::duration mInterval; // between starts on one server; zero for no limit
    std::vector<NameState> mNames;
    std::unordered_map<std::string, uint32_t> mNameIndex;
    std::vector<Server> mServers;
    std::unordered_map<std::string, uint32_t> mAddressServer;
    std::unordered_map<int, Socket> mSockets;
    std::unordered_set<uint64_t> mCancelled;
    std::vector<uint32_t> mWaiting; // servers with queued requests
    Clock::time_point mWake = Clock::time_point::max();
};

} // namespace platform
