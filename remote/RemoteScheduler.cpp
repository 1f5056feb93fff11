#include "remote/RemoteScheduler.h"

#include "check/PageIds.h"
#include "remote/RemoteSettings.h"

#include <algorithm>
#include <thread>

namespace {

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxHostName = 253; // the longest name DNS can carry
constexpr size_t kMaxHostLabel = 63;
// The longest the loop sleeps while it waits for answers, so that a host's wait that ends is
// seen soon.
constexpr int kMaxWaitMs = 200;

bool IsHtml(const std::string& sContentType)
{
    return sContentType == "text/html" || sContentType == "application/xhtml+xml";
}

std::string FailureReason(const platform::HttpAnswer& a)
{
    switch (a.failure) {
    case platform::HttpFailure::BadUrl:
        return "URL nicht abfragbar: " + a.sDetail;
    case platform::HttpFailure::Resolve:
        return "Name nicht aufgelöst";
    case platform::HttpFailure::Connect:
        return "keine Verbindung";
    case platform::HttpFailure::Tls:
        return "TLS: " + a.sDetail;
    case platform::HttpFailure::Timeout:
        return "Zeitüberschreitung";
    case platform::HttpFailure::Reset:
        return "Verbindung abgebrochen";
    case platform::HttpFailure::Other:
    case platform::HttpFailure::None:
        break;
    }
    return a.sDetail;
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

// Asks until every URL enqueued has its outcome; calls done(nUrl) for each.
void RemoteScheduler::Run(const std::function<void(uint32_t)>& done)
{
    std::vector<platform::HttpAnswer> answers;
    while (mOpen > 0) {
        const Clock::time_point now = Clock::now();
        while (!mWake.empty() && mWake.top().first <= now) {
            const uint32_t nHost = mWake.top().second;
            mWake.pop();
            Activate(nHost, now);
        }
        Admit();
        int nWaitMs = kMaxWaitMs;
        if (!mWake.empty()) {
            const auto untilWake
                = std::chrono::duration_cast<std::chrono::milliseconds>(mWake.top().first - now)
                      .count()
                + 1;
            nWaitMs = static_cast<int>(std::clamp<int64_t>(untilWake, 0, kMaxWaitMs));
        }
        if (mInFlight == 0) {
            if (mWake.empty() && mReady.empty())
                break; // nothing can move any more (not expected)
            std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs));
            continue;
        }
        answers.clear();
        mProbe.Wait(nWaitMs, answers);
        for (platform::HttpAnswer& a : answers)
            if (Handle(a))
                done(static_cast<uint32_t>(a.nTag));
    }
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

// Starts the host's next request.
void RemoteScheduler::Start(uint32_t nHost)
{
    Host& h = mHosts[nHost];
    const uint32_t nUrl = h.nFirst;
    RemoteUrl& url = mUrls[nUrl];
    h.nFirst = url.nNextInHost;
    if (h.nFirst == kNoIndex)
        h.nLast = kNoIndex;
    url.nNextInHost = kNoIndex;
    if (!url.progress) {
        url.progress = std::make_unique<RemoteProgress>();
        url.progress->sAt = url.Asked();
        url.progress->chain.push_back(url.progress->sAt);
    }
    ++h.nInFlight;
    ++mInFlight;
    ++mRequests;
    const RemoteProgress& p = *url.progress;
    mProbe.Start(nUrl, p.sAt, p.bGet ? platform::HttpMethod::Get : platform::HttpMethod::Head,
                 p.bGet && !url.fragments.empty());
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

void RemoteScheduler::Finish(RemoteUrl& url, RemoteOutcome outcome)
{
    url.nOutcome = mKeep(std::move(outcome));
    url.bDone = true;
    url.progress.reset();
    --mOpen;
}

void RemoteScheduler::Unreachable(RemoteUrl& url, std::string sReason)
{
    RemoteOutcome o;
    o.kind = RemoteOutcome::Kind::Unreachable;
    o.sReason = std::move(sReason);
    Finish(url, std::move(o));
}

// Follows one answer; true when it gave the URL its outcome.
bool RemoteScheduler::Handle(platform::HttpAnswer& a)
{
    const auto nUrl = static_cast<uint32_t>(a.nTag);
    const uint32_t nHost = mUrls[nUrl].nHost;
    --mHosts[nHost].nInFlight;
    --mInFlight;
    const bool bDone = Follow(nUrl, a);
    mFreed.push_back(nHost);
    Activate(nHost, Clock::now());
    return bDone;
}

bool RemoteScheduler::Follow(uint32_t nUrl, platform::HttpAnswer& a)
{
    RemoteUrl& url = mUrls[nUrl];
    RemoteProgress& p = *url.progress;
    using platform::HttpFailure;
    if (a.failure != HttpFailure::None) {
        if ((a.failure == HttpFailure::Timeout || a.failure == HttpFailure::Reset)
            && p.nRetries < 1) {
            ++p.nRetries;
            Again(nUrl, mSettings.nBackoffMs);
            return false;
        }
        Unreachable(url, FailureReason(a));
        return true;
    }
    if ((a.nStatus == 429 || a.nStatus == 503) && a.retryAfterSeconds) {
        if (p.nWaits < mSettings.nMaxRetryAfterWaits
            && *a.retryAfterSeconds <= mSettings.nMaxRetryAfterSeconds) {
            ++p.nWaits;
            Again(nUrl, *a.retryAfterSeconds * 1000);
            return false;
        }
        Unreachable(url,
                    "Status " + std::to_string(a.nStatus) + ", Wartezeit "
                        + std::to_string(*a.retryAfterSeconds) + " s"
                        + (p.nWaits > 0 ? " nach " + std::to_string(p.nWaits) + " Wartezeiten"
                                        : std::string()));
        return true;
    }
    if (!p.bGet && (a.nStatus == 405 || a.nStatus == 501)) {
        p.bGet = true;
        Again(nUrl, 0);
        return false;
    }
    if (a.nStatus >= 300 && a.nStatus <= 399 && !a.sRedirect.empty())
        return Redirect(nUrl, a);
    return Answered(nUrl, a);
}

bool RemoteScheduler::Redirect(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteUrl& url = mUrls[nUrl];
    RemoteProgress& p = *url.progress;
    platform::HttpUrl next;
    std::string sError;
    if (!mProbe.ParseUrl(a.sRedirect, next, sError)) {
        Unreachable(url, "Umleitung auf " + a.sRedirect + ": " + sError);
        return true;
    }
    if (std::find(p.chain.begin(), p.chain.end(), next.sUrl) != p.chain.end()) {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::RedirectLoop;
        o.sReason = "Umleitung zurück auf " + next.sUrl;
        Finish(url, std::move(o));
        return true;
    }
    if (p.chain.size() > static_cast<size_t>(kMaxRedirects)) {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::RedirectLoop;
        o.sReason = "mehr als " + std::to_string(kMaxRedirects) + " Umleitungen";
        Finish(url, std::move(o));
        return true;
    }
    if (!HostNameFits(next.sHost)) {
        Unreachable(url, "Umleitung auf einen zu langen Rechnernamen");
        return true;
    }
    p.chain.push_back(next.sUrl);
    p.sAt = next.sUrl;
    url.nHost = HostOf(next.sHost);
    Again(nUrl, 0);
    return false;
}

bool RemoteScheduler::Answered(uint32_t nUrl, const platform::HttpAnswer& a)
{
    RemoteUrl& url = mUrls[nUrl];
    RemoteProgress& p = *url.progress;
    RemoteOutcome o;
    o.nStatus = a.nStatus;
    if (!mSettings.accepted.Accepts(a.nStatus)) {
        o.kind = RemoteOutcome::Kind::Broken;
        Finish(url, std::move(o));
        return true;
    }
    if (!url.fragments.empty()) {
        if (!IsHtml(a.sContentType)) {
            o.fragments = RemoteOutcome::Fragments::NotHtml;
        } else if (!p.bGet) {
            p.bGet = true; // the page itself, for its ids
            Again(nUrl, 0);
            return false;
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
    Finish(url, std::move(o));
    return true;
}
