#pragma once
// Asks for the remote check's URLs: hands their requests to the probe host by host within the
// limits, and follows each answer to the URL's next request (HEAD refused, a redirect, a wait
// that Retry-After asks for, a retry) or its outcome. See RemoteCheck.h for the rules.

#include "platform/HttpProbe.h"
#include "remote/RemoteSettings.h"
#include "remote/RemoteUrl.h"
#include "remote/TextStore.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <vector>

class RobotsFiles;

class RemoteScheduler
{
public:
    // keep stores an outcome and gives its index (RemoteUrl::nOutcome); nRequests counts
    // every request started.
    RemoteScheduler(platform::HttpProbe& probe, const RemoteSettings& settings,
                    std::deque<RemoteUrl>& urls, TextStore& texts,
                    std::function<uint32_t(RemoteOutcome)> keep, uint64_t& nRequests);

    // The index of a host, the same for the same name.
    uint32_t HostOf(std::string_view sHost);

    // Puts the URL at the end of its host's queue (url.nHost).
    void Enqueue(uint32_t nUrl);

    // Every request waits for the robots.txt of its server and is asked only when it allows it
    // (--robots); robots lives as long as the scheduler runs.
    void ObeyRobots(RobotsFiles& robots) { mRobots = &robots; }

    // Asks until every URL enqueued has its outcome, or the run's time (nMaxTimeMs) has passed;
    // calls done(nUrl) for each URL that got its outcome from a server. What has none then is
    // not checked (and done is not called for it).
    void Run(const std::function<void(uint32_t)>& done);

private:
    using Clock = std::chrono::steady_clock;
    struct Host
    {
        uint32_t nFirst = kNoIndex; // its queue
        uint32_t nLast = kNoIndex;
        unsigned nInFlight = 0;
        bool bReady = false;
        Clock::time_point notBefore;
    };

    bool MayStart(const Host& h, Clock::time_point now) const;
    void Activate(uint32_t nHost, Clock::time_point now);
    void Start(uint32_t nHost);
    void Admit();
    // The time left to the URL now: to its own end or the run's, whichever comes first.
    Clock::duration Left(const RemoteProgress& p, Clock::time_point now) const;
    void Again(uint32_t nUrl, int64_t nDelayMs);
    void Finish(uint32_t nUrl, RemoteOutcome outcome, bool bAnswered = true);
    void Unreachable(uint32_t nUrl, std::string sReason);
    void NotChecked(uint32_t nUrl, std::string sReason);
    void OutOfTime();
    void Handle(platform::HttpAnswer& a);
    // What an answer leads to: the URL's next request, or its outcome.
    void Follow(uint32_t nUrl, platform::HttpAnswer& a);
    // The steps of Follow: a request that failed, tried again once when it may help and time
    // allows; a wait that Retry-After asks for, granted when it is within the limits and the
    // time left; a redirect followed, unless it loops, goes too far or cannot be asked; a
    // server error asked again (nRetryErrors); an answer that is the URL's last, unless its
    // fragments need the page itself.
    void Failed(uint32_t nUrl, const platform::HttpAnswer& a);
    void RetryAfter(uint32_t nUrl, const platform::HttpAnswer& a);
    void Redirect(uint32_t nUrl, const platform::HttpAnswer& a);
    bool RetryError(uint32_t nUrl, const platform::HttpAnswer& a);
    void Answered(uint32_t nUrl, const platform::HttpAnswer& a);
    // --robots: the gate before a URL's request, the fetch of a robots.txt and its answer.
    bool RobotsAllow(uint32_t nUrl, uint32_t nHost, Clock::time_point now);
    void StartRobots(uint32_t nOrigin, Clock::time_point now);
    void RobotsAnswered(uint32_t nOrigin, const platform::HttpAnswer& a);

    platform::HttpProbe& mProbe;
    const RemoteSettings& mSettings;
    std::deque<RemoteUrl>& mUrls;
    TextStore& mTexts;
    std::function<uint32_t(RemoteOutcome)> mKeep;
    uint64_t& mRequests;
    std::vector<Host> mHosts;
    std::unordered_map<std::string_view, uint32_t> mHostIndex; // keys in mTexts
    std::deque<uint32_t> mReady; // hosts that may take a request now, each once
    std::vector<uint32_t> mFreed; // hosts whose answers came since the last Admit
    using Wake = std::pair<Clock::time_point, uint32_t>;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> mWake; // hosts that wait
    unsigned mInFlight = 0;
    size_t mOpen = 0; // URLs enqueued without an outcome yet
    Clock::time_point mRunDeadline = Clock::time_point::max();
    const std::function<void(uint32_t)>* mDone = nullptr; // while Run runs
    RobotsFiles* mRobots = nullptr; // --robots
};
