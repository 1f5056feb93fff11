#include "remote/RemoteScheduler.h"

#include "check/PageIds.h"
#include "remote/FailureReason.h"
#include "remote/HiddenCredentials.h"
#include "remote/RemoteSettings.h"
#include "remote/RobotsFiles.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxHostName = 253; // the longest name DNS can carry
constexpr size_t kMaxHostLabel = 63;
// The longest the loop sleeps while it waits for answers, so that a host's wait that ends is
// seen soon.
constexpr int kMaxWaitMs = 200;
// The tags of the fetches of robots.txt files have this bit, and the origin's index below it;
// those of the URLs are their indexes.
constexpr uint64_t kRobotsTag = uint64_t(1) << 32;

bool IsHtml(const std::string& sContentType)
{
    return sContentType == "text/html" || sContentType == "application/xhtml+xml";
}

// Milliseconds from now to then, rounded up, at least 0 and at most kMaxWaitMs.
int WaitMs(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point then)
{
    if (then <= now)
        return 0;
    const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(then - now).count() + 1;
    return static_cast<int>(std::min<int64_t>(nMs, kMaxWaitMs));
}

} // namespace

bool HostNameFits(std::string_view sHost)
{
    if (sHost.size() > kMaxHostName)
        return false;
    size_t nLabel = 0;
    for (const char c : sHost) {
        nLabel = c == '.' ? 0 : nLabel + 1;
        if (nLabel > kMaxHostLabel)
            return false;
    }
    return true;
}

RemoteScheduler::RemoteScheduler(platform::HttpProbe& probe, const RemoteSettings& settings,
                                 std::deque<RemoteUrl>& urls, TextStore& texts,
                                 std::function<uint32_t(RemoteOutcome)> keep, uint64_t& nRequests)
    : mProbe(probe), mSettings(settings), mUrls(urls), mTexts(texts), mKeep(std::move(keep)),
      mRequests(nRequests)
{ }

uint32_t RemoteScheduler::HostOf(std::string_view sHost)
{
    const auto it = mHostIndex.find(sHost);
    if (it != mHostIndex.end())
        return it->second;
    const auto nHost = static_cast<uint32_t>(mHosts.size());
    mHosts.emplace_back();
    mHostIndex.emplace(mTexts.Keep(sHost), nHost);
    return nHost;
}

// Puts the URL at the end of its host's queue (url.nHost).
void RemoteScheduler::Enqueue(uint32_t nUrl)
{
    Host& h = mHosts[mUrls[nUrl].nHost];
    if (h.nLast == kNoIndex)
        h.nFirst = nUrl;
    else
        mUrls[h.nLast].nNextInHost = nUrl;
    h.nLast = nUrl;
    ++mOpen;
    Activate(mUrls[nUrl].nHost, Clock::now());
}

// Asks until every URL enqueued has its outcome, or the run's time has passed.
void RemoteScheduler::Run(const std::function<void(uint32_t)>& done)
{
    mDone = &done;
    mRunDeadline = Clock::now() + std::chrono::milliseconds(mSettings.nMaxTimeMs);
    std::vector<platform::HttpAnswer> answers;
    while (mOpen > 0) {
        const Clock::time_point now = Clock::now();
        if (now >= mRunDeadline)
            break;
        while (!mWake.empty() && mWake.top().first <= now) {
            const uint32_t nHost = mWake.top().second;
            mWake.pop();
            Activate(nHost, now);
        }
        Admit();
        if (mOpen == 0)
            break; // the last URLs' time ran out before they could be asked again
        int nWaitMs = WaitMs(now, mRunDeadline);
        if (!mWake.empty())
            nWaitMs = std::min(nWaitMs, WaitMs(now, mWake.top().first));
        if (mInFlight == 0) {
            // Nothing can move before the run's time is over: what waits is not checked.
            if (mReady.empty() && (mWake.empty() || mWake.top().first >= mRunDeadline))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs));
            continue;
        }
        answers.clear();
        mProbe.Wait(nWaitMs, answers);
        for (platform::HttpAnswer& a : answers)
            Handle(a);
    }
    OutOfTime();
    mDone = nullptr;
}

// Every URL enqueued that has no outcome yet is not checked.
void RemoteScheduler::OutOfTime()
{
    for (uint32_t i = 0; i < mUrls.size() && mOpen > 0; ++i)
        if (!mUrls[i].bDone && mUrls[i].nSame == kNoIndex)
            NotChecked(i, "Zeit abgelaufen");
}

// Whether the host may take a request now.
bool RemoteScheduler::MayStart(const Host& h, Clock::time_point now) const
{
    return h.nFirst != kNoIndex && h.nInFlight < mSettings.nHostConnections && h.notBefore <= now;
}

// Marks the host ready when it may take a request now.
void RemoteScheduler::Activate(uint32_t nHost, Clock::time_point now)
{
    Host& h = mHosts[nHost];
    if (h.bReady || !MayStart(h, now))
        return;
    h.bReady = true;
    mReady.push_back(nHost);
}

// Starts the host's next request; a URL whose time has run out meanwhile is unreachable.
void RemoteScheduler::Start(uint32_t nHost)
{
    Host& h = mHosts[nHost];
    const uint32_t nUrl = h.nFirst;
    RemoteUrl& url = mUrls[nUrl];
    h.nFirst = url.nNextInHost;
    if (h.nFirst == kNoIndex)
        h.nLast = kNoIndex;
    url.nNextInHost = kNoIndex;
    const Clock::time_point now = Clock::now();
    const bool bFirst = !url.progress;
    if (bFirst) {
        url.progress = std::make_unique<RemoteProgress>();
        RemoteProgress& p = *url.progress;
        p.sAt = url.Asked();
        p.chain.push_back(p.sAt);
        p.deadline = now + std::chrono::milliseconds(mSettings.nUrlTimeoutMs);
        platform::HttpUrl parsed;
        std::string sError;
        if (mProbe.ParseUrl(p.sAt, parsed, sError))
            p.sOrigin = p.sAtOrigin = parsed.sOrigin;
    }
    RemoteProgress& p = *url.progress;
    if (p.deadline <= now) {
        Unreachable(nUrl, "Zeitüberschreitung");
        return;
    }
    if (mRobots && !RobotsAllow(nUrl, nHost, now)) {
        // A URL's time begins with its first request: not while it waits for the robots.txt
        // of its own server (that of a redirect's server is waited for within it).
        if (bFirst && !url.bDone)
            url.progress.reset();
        return;
    }
    ++h.nInFlight;
    ++mInFlight;
    ++mRequests;
    p.bRunBound = mRunDeadline < p.deadline;
    platform::HttpRequest request;
    request.nTag = nUrl;
    request.sUrl = p.sAt;
    request.method = p.bGet ? platform::HttpMethod::Get : platform::HttpMethod::Head;
    request.bKeepBody = p.bGet && !url.fragments.empty();
    request.nTimeoutMs = std::max<int64_t>(
        1, std::chrono::duration_cast<std::chrono::milliseconds>(Left(p, now)).count());
    request.bOwnOrigin = !p.sOrigin.empty() && p.sAtOrigin == p.sOrigin;
    mProbe.Start(request);
}

// With --robots: whether the URL may be asked now. Its server's robots.txt is fetched first,
// the URL waiting for it; a URL that it excludes is not checked.
bool RemoteScheduler::RobotsAllow(uint32_t nUrl, uint32_t nHost, Clock::time_point now)
{
    RemoteProgress& p = *mUrls[nUrl].progress;
    if (p.sAtOrigin.empty())
        return true; // not a URL that can be asked: the request says why
    const uint32_t nOrigin = mRobots->OriginOf(p.sAtOrigin);
    RobotsFiles::Origin& o = mRobots->At(nOrigin);
    switch (o.state) {
    case RobotsFiles::Origin::State::Known:
        if (o.rules.Allows(RobotsRules::PathOf(p.sAt)))
            return true;
        NotChecked(nUrl, o.sWhy);
        return false;
    case RobotsFiles::Origin::State::Fetching:
        o.waiting.push_back(nUrl);
        return false;
    case RobotsFiles::Origin::State::New:
        break;
    }
    o.state = RobotsFiles::Origin::State::Fetching;
    o.waiting.push_back(nUrl);
    o.nHost = nHost;
    o.deadline = now + std::chrono::milliseconds(mSettings.nUrlTimeoutMs);
    StartRobots(nOrigin, now);
    return false;
}

// Asks for the origin's robots.txt (o.sAt), in the place of a request of its host.
void RemoteScheduler::StartRobots(uint32_t nOrigin, Clock::time_point now)
{
    RobotsFiles::Origin& o = mRobots->At(nOrigin);
    ++mHosts[o.nHost].nInFlight;
    ++mInFlight;
    ++mRequests;
    o.bRunBound = mRunDeadline < o.deadline;
    platform::HttpRequest request;
    request.nTag = kRobotsTag | nOrigin;
    request.sUrl = o.sAt;
    request.method = platform::HttpMethod::Get;
    request.bKeepBody = true;
    request.nMaxBody = RobotsRules::kMaxBytes;
    request.nTimeoutMs = std::max<int64_t>(1,
                                           std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::min(o.deadline, mRunDeadline) - now)
                                               .count());
    request.bOwnOrigin = false; // no credentials of a page's URL, nor --header's
    mProbe.Start(request);
}

// The answer to a robots.txt: a redirect followed, else what it says learnt and the URLs that
// waited for it asked (first of their hosts, in the order they came).
void RemoteScheduler::RobotsAnswered(uint32_t nOrigin, const platform::HttpAnswer& a)
{
    RobotsFiles::Origin& o = mRobots->At(nOrigin);
    if (a.failure == platform::HttpFailure::Timeout && o.bRunBound)
        return; // the run is over: what waits is not checked, for the time
    platform::HttpUrl next;
    std::string sError;
    if (a.failure == platform::HttpFailure::None && a.nStatus >= 300 && a.nStatus <= 399
        && !a.sRedirect.empty() && o.nRedirects < RobotsFiles::kMaxRedirects
        && mProbe.ParseUrl(a.sRedirect, next, sError)) {
        ++o.nRedirects;
        o.sAt = next.sUrl;
        return StartRobots(nOrigin, Clock::now());
    }
    mRobots->Learn(nOrigin, a);
    const std::vector<uint32_t> waiting = std::move(o.waiting);
    o.waiting = {};
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it)
        if (!mUrls[*it].bDone)
            Again(*it, 0);
}

RemoteScheduler::Clock::duration RemoteScheduler::Left(const RemoteProgress& p,
                                                       Clock::time_point now) const
{
    return std::min(p.deadline, mRunDeadline) - now;
}

// Starts requests while there is room: first on the hosts whose answer just freed a
// connection, then one host after the other.
void RemoteScheduler::Admit()
{
    const Clock::time_point now = Clock::now();
    // With more hosts than connections in all, going round the hosts would close and open a
    // connection for nearly every request; a host whose connection just came free uses it.
    for (const uint32_t nHost : mFreed)
        if (mInFlight < mSettings.nTotalConnections && MayStart(mHosts[nHost], now))
            Start(nHost);
    mFreed.clear();
    while (mInFlight < mSettings.nTotalConnections && !mReady.empty()) {
        const uint32_t nHost = mReady.front();
        mReady.pop_front();
        Host& h = mHosts[nHost];
        h.bReady = false;
        if (!MayStart(h, now))
            continue;
        Start(nHost);
        Activate(nHost, now);
    }
}

// The URL asked again, first of its host (url.nHost): now, or once the host's wait has
// passed.
void RemoteScheduler::Again(uint32_t nUrl, int64_t nDelayMs)
{
    RemoteUrl& url = mUrls[nUrl];
    Host& h = mHosts[url.nHost];
    url.nNextInHost = h.nFirst;
    h.nFirst = nUrl;
    if (h.nLast == kNoIndex)
        h.nLast = nUrl;
    const Clock::time_point now = Clock::now();
    if (nDelayMs > 0) {
        h.notBefore = std::max(h.notBefore, now + std::chrono::milliseconds(nDelayMs));
        mWake.emplace(h.notBefore, url.nHost);
    }
    Activate(url.nHost, now);
}

// The URL's outcome; bAnswered: it came from what servers said (and is handed to done).
void RemoteScheduler::Finish(uint32_t nUrl, RemoteOutcome outcome, bool bAnswered)
{
    RemoteUrl& url = mUrls[nUrl];
    // Reasons may name the URLs of redirects, and these their credentials.
    outcome.sReason = HideCredentials(outcome.sReason);
    url.nOutcome = mKeep(std::move(outcome));
    url.bDone = true;
    url.progress.reset();
    --mOpen;
    if (bAnswered && mDone)
        (*mDone)(nUrl);
}

void RemoteScheduler::Unreachable(uint32_t nUrl, std::string sReason)
{
    RemoteOutcome o;
    o.kind = RemoteOutcome::Kind::Unreachable;
    o.sReason = std::move(sReason);
    Finish(nUrl, std::move(o));
}

void RemoteScheduler::NotChecked(uint32_t nUrl, std::string sReason)
{
    RemoteOutcome o;
    o.kind = RemoteOutcome::Kind::NotChecked;
    o.sReason = std::move(sReason);
    Finish(nUrl, std::move(o), false);
}

// Follows one answer.
void RemoteScheduler::Handle(platform::HttpAnswer& a)
{
    if (a.nTag & kRobotsTag) {
        const auto nOrigin = static_cast<uint32_t>(a.nTag & ~kRobotsTag);
        const uint32_t nHost = mRobots->At(nOrigin).nHost;
        --mHosts[nHost].nInFlight;
        --mInFlight;
        RobotsAnswered(nOrigin, a);
        mFreed.push_back(nHost);
        Activate(nHost, Clock::now());
        return;
    }
    const auto nUrl = static_cast<uint32_t>(a.nTag);
    const uint32_t nHost = mUrls[nUrl].nHost;
    --mHosts[nHost].nInFlight;
    --mInFlight;
    Follow(nUrl, a);
    mFreed.push_back(nHost);
    Activate(nHost, Clock::now());
}

void RemoteScheduler::Follow(uint32_t nUrl, platform::HttpAnswer& a)
{
    RemoteProgress& p = *mUrls[nUrl].progress;
    if (a.failure != platform::HttpFailure::None)
        return Failed(nUrl, a);
    if ((a.nStatus == 429 || a.nStatus == 503) && a.retryAfterSeconds)
        return RetryAfter(nUrl, a);
    if (!p.bGet && (a.nStatus == 405 || a.nStatus == 501)) {
        p.bGet = true;
        return Again(nUrl, 0);
    }
    if (a.nStatus >= 300 && a.nStatus <= 399 && !a.sRedirect.empty())
        return Redirect(nUrl, a);
    if (RetryError(nUrl, a))
        return;
    Answered(nUrl, a);
}

void RemoteScheduler::Failed(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteProgress& p = *mUrls[nUrl].progress;
    using platform::HttpFailure;
    if (a.failure == HttpFailure::Timeout && p.bRunBound)
        return NotChecked(nUrl, "Zeit abgelaufen");
    // Only a reset or a timeout may pass by; a retry is not started when the URL's time would
    // be over before it.
    if ((a.failure == HttpFailure::Timeout || a.failure == HttpFailure::Reset) && p.nRetries < 1
        && Left(p, Clock::now()) > std::chrono::milliseconds(mSettings.nBackoffMs)) {
        ++p.nRetries;
        return Again(nUrl, mSettings.nBackoffMs);
    }
    Unreachable(nUrl, FailureReason(a));
}

void RemoteScheduler::RetryAfter(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteProgress& p = *mUrls[nUrl].progress;
    const int64_t nWait = *a.retryAfterSeconds;
    const std::string sWhat
        = "Status " + std::to_string(a.nStatus) + ", Wartezeit " + std::to_string(nWait) + " s";
    if (p.nWaits >= mSettings.nMaxRetryAfterWaits || nWait > mSettings.nMaxRetryAfterSeconds)
        return Unreachable(nUrl,
                           sWhat
                               + (p.nWaits > 0
                                      ? " nach " + std::to_string(p.nWaits) + " Wartezeiten"
                                      : std::string()));
    // A wait that would outlast the URL's time, or the run's, is not started.
    const Clock::time_point now = Clock::now();
    const Clock::time_point end = now + std::chrono::seconds(nWait);
    if (end >= mRunDeadline && mRunDeadline < p.deadline)
        return NotChecked(nUrl, "Zeit abgelaufen: " + sWhat);
    if (end >= p.deadline)
        return Unreachable(nUrl, sWhat + ", länger als die Zeit, die --timeout lässt");
    ++p.nWaits;
    Again(nUrl, nWait * 1000);
}

void RemoteScheduler::Redirect(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteUrl& url = mUrls[nUrl];
    RemoteProgress& p = *url.progress;
    platform::HttpUrl next;
    std::string sError;
    if (!mProbe.ParseUrl(a.sRedirect, next, sError))
        return Unreachable(nUrl, "Umleitung auf " + a.sRedirect + ": " + sError);
    if (std::find(p.chain.begin(), p.chain.end(), next.sUrl) != p.chain.end()) {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::RedirectLoop;
        o.sReason = "Umleitung zurück auf " + next.sUrl;
        return Finish(nUrl, std::move(o));
    }
    if (p.chain.size() > static_cast<size_t>(kMaxRedirects)) {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::RedirectLoop;
        o.sReason = "mehr als " + std::to_string(kMaxRedirects) + " Umleitungen";
        return Finish(nUrl, std::move(o));
    }
    if (!HostNameFits(next.sHost))
        return Unreachable(nUrl, "Umleitung auf einen zu langen Rechnernamen");
    // Where the permanent redirects at the start of the chain lead: what a page may name instead.
    if (p.bOnlyPermanent && (a.nStatus == 301 || a.nStatus == 308))
        p.sPermanent = next.sUrl;
    else
        p.bOnlyPermanent = false;
    p.chain.push_back(next.sUrl);
    p.sAt = next.sUrl;
    p.sAtOrigin = next.sOrigin;
    url.nHost = HostOf(next.sHost);
    Again(nUrl, 0);
}

// A server error asked again after a growing wait, when --retry-errors allows it and the wait
// fits in the URL's time; true when it is.
bool RemoteScheduler::RetryError(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteProgress& p = *mUrls[nUrl].progress;
    if (a.nStatus < 500 || a.nStatus > 599 || mSettings.accepted.Accepts(a.nStatus)
        || p.nErrorRetries >= mSettings.nRetryErrors)
        return false;
    const int64_t nDelayMs = mSettings.nBackoffMs << std::min(p.nErrorRetries, 20u);
    if (Left(p, Clock::now()) <= std::chrono::milliseconds(nDelayMs))
        return false;
    ++p.nErrorRetries;
    Again(nUrl, nDelayMs);
    return true;
}

void RemoteScheduler::Answered(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteUrl& url = mUrls[nUrl];
    RemoteProgress& p = *url.progress;
    RemoteOutcome o;
    o.nStatus = a.nStatus;
    if (!mSettings.accepted.Accepts(a.nStatus)) {
        o.kind = RemoteOutcome::Kind::Broken;
        return Finish(nUrl, std::move(o));
    }
    if (!url.fragments.empty()) {
        if (!IsHtml(a.sContentType)) {
            o.fragments = RemoteOutcome::Fragments::NotHtml;
        } else if (!p.bGet) {
            p.bGet = true; // the page itself, for its ids
            return Again(nUrl, 0);
        } else {
            o.fragments = RemoteOutcome::Fragments::Checked;
            const std::vector<std::string> ids = IdsOfPage(a.sBody);
            for (const std::string_view f : url.fragments) {
                // Past the part of a long page that was read, a fragment may still name an
                // element: only what was read can say that one is missing.
                const bool bFound = FragmentFound(ids, f) || a.bBodyCut;
                (bFound ? o.foundFragments : o.missingFragments).emplace_back(f);
            }
        }
    }
    if (mSettings.bNoteRedirects)
        o.permanentTo = HideCredentials(p.sPermanent);
    Finish(nUrl, std::move(o));
}
