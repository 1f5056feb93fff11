/*
 * Decides which waiting requests may start, holding each server to its limits on running requests,
 * connections and starts per second. Name gives a key its index and Resolve places it on a server,
 * which must come before Queue; Next then hands out the requests to start and the idle sockets to
 * close. The caller reports back through Opened, Closed and Ended, whose counts decide what the
 * following Next may do.
 */
#include "platform/HttpProbeServers.h"

#include <algorithm>

namespace platform {

// A limit of zero becomes one, as nothing could start otherwise. The interval is the gap between
// two starts: 4 per second gives 250 ms, and zero stands for no limit.
HttpProbeServers::HttpProbeServers(unsigned nPerServer, unsigned nPerSecond)
    : mPerServer(std::max(1u, nPerServer)),
      mInterval(nPerSecond == 0 ? Clock::duration::zero()
                                : std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::nanoseconds(1000000000 / nPerSecond)))
{ }

uint32_t HttpProbeServers::Name(const std::string& sKey)
{
    const auto [it, bNew] = mNameIndex.try_emplace(sKey, static_cast<uint32_t>(mNames.size()));
    if (bNew)
        mNames.emplace_back();
    return it->second;
}

// Follows nParent to the server that is its own parent. With 3 under 2 and 2 under 1, Root(3)
// gives 1 and leaves 3 directly under 1.
uint32_t HttpProbeServers::Root(uint32_t nServer)
{
    uint32_t nRoot = nServer;
    while (mServers[nRoot].nParent != nRoot)
        nRoot = mServers[nRoot].nParent;
    while (mServers[nServer].nParent != nRoot) { // every server on the way points at the root
        const uint32_t nNext = mServers[nServer].nParent;
        mServers[nServer].nParent = nRoot;
        nServer = nNext;
    }
    return nRoot;
}

uint32_t HttpProbeServers::NewServer()
{
    const auto nServer = static_cast<uint32_t>(mServers.size());
    mServers.emplace_back();
    mServers.back().nParent = nServer;
    return nServer;
}

// Puts the name on the server that already has one of its addresses. If address A is on server 0
// and B on server 1, a name with both joins 1 into 0; with no known address, or none at all, it
// gets a new server.
void HttpProbeServers::Resolve(uint32_t nName, const std::vector<std::string>& addresses)
{
    uint32_t nServer = kNone;
    for (const std::string& sAddress : addresses) {
        const auto it = mAddressServer.find(sAddress);
        if (it == mAddressServer.end())
            continue;
        const uint32_t nOther = Root(it->second);
        if (nServer == kNone)
            nServer = nOther;
        else if (nOther != nServer)
            Join(nServer, nOther);
    }
    if (nServer == kNone)
        nServer = NewServer();
    for (const std::string& sAddress : addresses)
        mAddressServer[sAddress] = nServer;
    mNames[nName].nServer = nServer;
    mServers[nServer].names.push_back(nName);
}

// Two servers found to share an address become one: the counts, queues and names of nFrom go
// to nInto.
void HttpProbeServers::Join(uint32_t nInto, uint32_t nFrom)
{
    Server& from = mServers[nFrom];
    Server& into = mServers[nInto];
    from.nParent = nInto;
    into.nRunning += from.nRunning;
    into.nOpen += from.nOpen;
    into.nReserved += from.nReserved;
    into.queue.insert(into.queue.end(), from.queue.begin(), from.queue.end());
    into.names.insert(into.names.end(), from.names.begin(), from.names.end());
    into.nextStart = std::max(into.nextStart, from.nextStart);
    // Emptied so that nothing is counted twice; this resets nParent too, hence the second setting.
    // Where both had 2 running under a limit of 2, the sum is 4 and nothing starts until three
    // have ended.
    from = Server {};
    from.nParent = nInto;
    if (!into.queue.empty())
        List(nInto);
}

void HttpProbeServers::List(uint32_t nServer)
{
    Server& s = mServers[nServer];
    if (!s.bListed && !s.queue.empty()) {
        s.bListed = true;
        mWaiting.push_back(nServer);
    }
}

void HttpProbeServers::Queue(uint32_t nName, uint64_t nId)
{
    const uint32_t nServer = Root(mNames[nName].nServer);
    mServers[nServer].queue.push_back({ nId, nName });
    List(nServer);
}

void HttpProbeServers::Next(Clock::time_point now, std::vector<Go>& starts, std::vector<int>& shut)
{
    mWake = Clock::time_point::max();
    std::vector<uint32_t> waiting;
    // Swapped out first, because List adds to mWaiting while the old entries are gone through.
    waiting.swap(mWaiting);
    for (const uint32_t nServer : waiting)
        mServers[nServer].bListed = false;
    for (const uint32_t nServer : waiting) {
        const uint32_t nRoot = Root(nServer);
        if (StartOn(nRoot, now, starts, shut))
            List(nRoot);
    }
}

bool HttpProbeServers::StartOn(uint32_t nServer, Clock::time_point now, std::vector<Go>& starts,
                               std::vector<int>& shut)
{
    Server& s = mServers[nServer];
    if (!mCancelled.empty())
        std::erase_if(s.queue, [this](const Queued& q) { return mCancelled.erase(q.nId) > 0; });
    while (!s.queue.empty() && s.nRunning < mPerServer) {
        if (mInterval != Clock::duration::zero() && now < s.nextStart) {
            mWake = std::min(mWake, s.nextStart);
            return true;
        }
        // A request whose name has an idle connection uses it; the first one otherwise opens
        // one, when there is room or room can be made.
        auto it = std::find_if(s.queue.begin(), s.queue.end(), [this](const Queued& q) {
            const NameState& n = mNames[q.nName];
            // A running request that has no socket yet counts as well, so an idle connection may
            // be missed for a while, but none is assumed that is not there.
            return n.sockets.size() > n.nRunning;
        });
        const bool bReserve = it == s.queue.end();
        if (bReserve) {
            // Reserved connections count like open ones, being on their way. With a limit of 1 and
            // one idle connection of another name, ShutIdle gives that up and this request takes
            // its place.
            if (s.nOpen + s.nReserved >= mPerServer && !ShutIdle(s, shut))
                return true; // until a request ends or a connection closes
            it = s.queue.begin();
        }
        const Queued q = *it;
        s.queue.erase(it);
        ++s.nRunning;
        ++mNames[q.nName].nRunning;
        if (bReserve)
            ++s.nReserved;
        // Counted from now, so quiet time saves up no starts: at 250 ms, a server idle for a
        // minute starts one request and then waits.
        if (mInterval != Clock::duration::zero())
            s.nextStart = std::max(now, s.nextStart) + mInterval;
        starts.push_back({ q.nId, bReserve });
    }
    return !s.queue.empty();
}

bool HttpProbeServers::ShutIdle(Server& s, std::vector<int>& shut)
{
    for (const uint32_t nName : s.names) {
        NameState& n = mNames[nName];
        // A name with requests running may be using any of its connections.
        if (n.nRunning > 0 || n.sockets.empty())
            continue;
        const int fd = n.sockets.back();
        n.sockets.pop_back();
        // Forgotten and counted closed here, so that a later Closed for this descriptor finds
        // nothing and does not count down twice.
        mSockets.erase(fd);
        --s.nOpen;
        shut.push_back(fd);
        return true;
    }
    return false;
}

// A reservation is given back once, by Opened or here, so bReserved must be false when Opened has
// already taken it.
void HttpProbeServers::Ended(uint32_t nName, bool bReserved)
{
    NameState& n = mNames[nName];
    const uint32_t nServer = Root(n.nServer);
    Server& s = mServers[nServer];
    --n.nRunning;
    --s.nRunning;
    if (bReserved)
        --s.nReserved;
    List(nServer);
}

void HttpProbeServers::Opened(int fd, uint32_t nName, bool bReserved)
{
    Closed(fd); // a descriptor counted still would be one whose closing was missed
    NameState& n = mNames[nName];
    Server& s = mServers[Root(n.nServer)];
    if (bReserved)
        --s.nReserved;
    ++s.nOpen;
    n.sockets.push_back(fd);
    mSockets[fd] = { nName };
}

void HttpProbeServers::Closed(int fd)
{
    const auto it = mSockets.find(fd);
    if (it == mSockets.end())
        return; // shut by Next, and counted closed then
    NameState& n = mNames[it->second.nName];
    std::erase(n.sockets, fd);
    const uint32_t nServer = Root(n.nServer);
    --mServers[nServer].nOpen;
    mSockets.erase(it);
    List(nServer);
}

// Walks up the parents itself, because Root shortens the path and so cannot be called from a const
// method. The count is the whole server's, not the name's alone.
unsigned HttpProbeServers::OpenOn(uint32_t nName) const
{
    uint32_t nServer = mNames[nName].nServer;
    while (mServers[nServer].nParent != nServer)
        nServer = mServers[nServer].nParent;
    return mServers[nServer].nOpen + mServers[nServer].nReserved;
}

unsigned HttpProbeServers::RunningOn(uint32_t nName) const
{
    uint32_t nServer = mNames[nName].nServer;
    while (mServers[nServer].nParent != nServer)
        nServer = mServers[nServer].nParent;
    return mServers[nServer].nRunning;
}

} // namespace platform
