#include "cli/RemoteCheck.h"

#include "cli/PageIds.h"

#include <algorithm>
#include <chrono>
#include <queue>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxRedirects = 10;
constexpr size_t kMaxHostName = 253; // the longest name DNS can carry
constexpr size_t kMaxHostLabel = 63;
// The longest the loop sleeps while it waits for answers, so that a host's wait that ends is
// seen soon.
constexpr int kMaxWaitMs = 200;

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

void RemoteCheck::Add(const RemoteReference& reference)
{
    if (mPages.empty() || mPages.back() != reference.sPage)
        mPages.push_back(reference.sPage);
    Place place;
    place.nPage = static_cast<uint32_t>(mPages.size() - 1);
    place.nLine = reference.nLine;
    place.nColumn = reference.nColumn;
    place.sTarget = reference.sTarget;
    const size_t hash = reference.sUrl.find('#');
    const std::string_view sRaw = std::string_view(reference.sUrl).substr(0, hash);
    if (hash != std::string::npos) {
        place.sFragment = reference.sUrl.substr(hash + 1);
        place.bCheckFragment = FragmentIsChecked(place.sFragment);
    }
    auto it = mUrlIndex.find(sRaw);
    if (it == mUrlIndex.end()) {
        mUrls.emplace_back();
        mUrls.back().sRaw = sRaw;
        it = mUrlIndex.emplace(mUrls.back().sRaw, static_cast<uint32_t>(mUrls.size() - 1)).first;
    }
    place.nUrl = it->second;
    if (place.bCheckFragment)
        mUrls[place.nUrl].fragments.push_back(place.sFragment);
    mPlaces.push_back(std::move(place));
}

// Hands the URLs' requests to the probe host by host within the limits, and follows each
// answer to the URL's next request or its outcome.
class RemoteCheck::Scheduler
{
public:
    Scheduler(platform::HttpProbe& probe, const RemoteSettings& settings, std::deque<Url>& urls,
              uint64_t& nRequests)
        : mProbe(probe), mSettings(settings), mUrls(urls), mRequests(nRequests)
    { }

    // Puts the URL in its host's queue.
    void Enqueue(uint32_t nUrl, const std::string& sHost)
    {
        Url& url = mUrls[nUrl];
        url.nHost = HostOf(sHost);
        url.sAt = url.sAsked;
        url.chain.push_back(url.sAsked);
        mHosts[url.nHost].queue.push_back(nUrl);
        ++mOpen;
        Activate(url.nHost, Clock::now());
    }

    // Asks until every URL enqueued has its outcome; calls done(nUrl) for each.
    template<class Done> void Run(Done&& done)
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

private:
    struct Host
    {
        std::deque<uint32_t> queue;
        unsigned nInFlight = 0;
        Clock::time_point notBefore;
        bool bReady = false;
    };

    uint32_t HostOf(const std::string& sHost)
    {
        const auto [it, bNew] = mHostIndex.try_emplace(sHost, static_cast<uint32_t>(mHosts.size()));
        if (bNew)
            mHosts.emplace_back();
        return it->second;
    }

    // Marks the host ready when it may take a request now.
    void Activate(uint32_t nHost, Clock::time_point now)
    {
        Host& h = mHosts[nHost];
        if (h.bReady || h.queue.empty() || h.nInFlight >= mSettings.nHostConnections
            || h.notBefore > now)
            return;
        h.bReady = true;
        mReady.push_back(nHost);
    }

    // Starts requests, one host after the other, while there is room.
    void Admit()
    {
        const Clock::time_point now = Clock::now();
        while (mInFlight < mSettings.nTotalConnections && !mReady.empty()) {
            const uint32_t nHost = mReady.front();
            mReady.pop_front();
            Host& h = mHosts[nHost];
            h.bReady = false;
            if (h.queue.empty() || h.nInFlight >= mSettings.nHostConnections || h.notBefore > now)
                continue;
            const uint32_t nUrl = h.queue.front();
            h.queue.pop_front();
            Url& url = mUrls[nUrl];
            ++h.nInFlight;
            ++mInFlight;
            ++mRequests;
            mProbe.Start(nUrl, url.sAt,
                         url.bGet ? platform::HttpMethod::Get : platform::HttpMethod::Head,
                         url.bGet && !url.fragments.empty());
            Activate(nHost, now);
        }
    }

    // The URL asked again: now, or once its host's wait has passed.
    void Again(uint32_t nUrl, int64_t nDelayMs)
    {
        Url& url = mUrls[nUrl];
        Host& h = mHosts[url.nHost];
        h.queue.push_front(nUrl);
        const Clock::time_point now = Clock::now();
        if (nDelayMs > 0) {
            h.notBefore = std::max(h.notBefore, now + std::chrono::milliseconds(nDelayMs));
            mWake.emplace(h.notBefore, url.nHost);
        }
        Activate(url.nHost, now);
    }

    void Finish(Url& url, RemoteOutcome outcome)
    {
        url.outcome = std::move(outcome);
        url.bDone = true;
        url.chain = {};
        url.sAt = {};
        --mOpen;
    }

    void Unreachable(Url& url, std::string sReason)
    {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::Unreachable;
        o.sReason = std::move(sReason);
        Finish(url, std::move(o));
    }

    // Follows one answer; true when it gave the URL its outcome.
    bool Handle(platform::HttpAnswer& a)
    {
        const auto nUrl = static_cast<uint32_t>(a.nTag);
        Url& url = mUrls[nUrl];
        const uint32_t nHost = url.nHost;
        --mHosts[nHost].nInFlight;
        --mInFlight;
        const bool bDone = Follow(nUrl, a);
        Activate(nHost, Clock::now());
        return bDone;
    }

    bool Follow(uint32_t nUrl, platform::HttpAnswer& a)
    {
        Url& url = mUrls[nUrl];
        using platform::HttpFailure;
        if (a.failure != HttpFailure::None) {
            if ((a.failure == HttpFailure::Timeout || a.failure == HttpFailure::Reset)
                && url.nRetries < 1) {
                ++url.nRetries;
                Again(nUrl, mSettings.nBackoffMs);
                return false;
            }
            Unreachable(url, FailureReason(a));
            return true;
        }
        if ((a.nStatus == 429 || a.nStatus == 503) && a.retryAfterSeconds) {
            if (url.nWaits < mSettings.nMaxRetryAfterWaits
                && *a.retryAfterSeconds <= mSettings.nMaxRetryAfterSeconds) {
                ++url.nWaits;
                Again(nUrl, *a.retryAfterSeconds * 1000);
                return false;
            }
            Unreachable(url,
                        "Status " + std::to_string(a.nStatus) + ", Wartezeit "
                            + std::to_string(*a.retryAfterSeconds) + " s"
                            + (url.nWaits > 0
                                   ? " nach " + std::to_string(url.nWaits) + " Wartezeiten"
                                   : std::string()));
            return true;
        }
        if (!url.bGet && (a.nStatus == 405 || a.nStatus == 501)) {
            url.bGet = true;
            Again(nUrl, 0);
            return false;
        }
        if (a.nStatus >= 300 && a.nStatus <= 399 && !a.sRedirect.empty()) {
            platform::HttpUrl next;
            std::string sError;
            if (!mProbe.ParseUrl(a.sRedirect, next, sError)) {
                Unreachable(url, "Umleitung auf " + a.sRedirect + ": " + sError);
                return true;
            }
            if (std::find(url.chain.begin(), url.chain.end(), next.sUrl) != url.chain.end()) {
                RemoteOutcome o;
                o.kind = RemoteOutcome::Kind::RedirectLoop;
                o.sReason = "Umleitung zurück auf " + next.sUrl;
                Finish(url, std::move(o));
                return true;
            }
            if (url.chain.size() > static_cast<size_t>(kMaxRedirects)) {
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
            url.chain.push_back(next.sUrl);
            url.sAt = next.sUrl;
            url.nHost = HostOf(next.sHost);
            Again(nUrl, 0);
            return false;
        }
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
            } else if (!url.bGet) {
                url.bGet = true; // the page itself, for its ids
                Again(nUrl, 0);
                return false;
            } else {
                o.fragments = RemoteOutcome::Fragments::Checked;
                const std::vector<std::string> ids = IdsOfPage(a.sBody);
                for (const std::string& f : url.fragments) {
                    // Past the part of a long page that was read, a fragment may still name an
                    // element: only what was read can say that one is missing.
                    const bool bFound = FragmentFound(ids, f) || a.bBodyCut;
                    (bFound ? o.foundFragments : o.missingFragments).push_back(f);
                }
            }
        }
        Finish(url, std::move(o));
        return true;
    }

    platform::HttpProbe& mProbe;
    const RemoteSettings& mSettings;
    std::deque<Url>& mUrls;
    uint64_t& mRequests;
    std::vector<Host> mHosts;
    std::unordered_map<std::string, uint32_t> mHostIndex;
    std::deque<uint32_t> mReady; // hosts that may take a request now, each once
    using Wake = std::pair<Clock::time_point, uint32_t>;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> mWake; // hosts that wait
    unsigned mInFlight = 0;
    size_t mOpen = 0; // URLs enqueued without an outcome yet
};

namespace {

// Whether the cached outcome answers all that the URL is asked about now.
bool Covers(const RemoteOutcome& o, const std::vector<std::string>& fragments)
{
    if (o.kind != RemoteOutcome::Kind::Fine || fragments.empty()
        || o.fragments == RemoteOutcome::Fragments::NotHtml)
        return true;
    if (o.fragments != RemoteOutcome::Fragments::Checked)
        return false;
    for (const std::string& f : fragments)
        if (!std::binary_search(o.foundFragments.begin(), o.foundFragments.end(), f)
            && !std::binary_search(o.missingFragments.begin(), o.missingFragments.end(), f))
            return false;
    return true;
}

} // namespace

void RemoteCheck::Run(platform::HttpProbe& probe, const RemoteSettings& settings,
                      RemoteCache* cache, int64_t nNow, std::vector<CheckProblem>& problems)
{
    Scheduler scheduler(probe, settings, mUrls, mRequests);
    // First every URL read as the requests will read it, so that two spellings of one URL are
    // asked once, for the fragments of both.
    std::unordered_map<std::string_view, uint32_t> asked; // keys live in mUrls
    std::vector<std::string> hosts(mUrls.size());
    for (uint32_t i = 0; i < mUrls.size(); ++i) {
        Url& url = mUrls[i];
        platform::HttpUrl parsed;
        std::string sError;
        if (!probe.ParseUrl(url.sRaw, parsed, sError)) {
            url.outcome.kind = RemoteOutcome::Kind::Unreachable;
            url.outcome.sReason = "URL ungültig: " + sError;
            url.bDone = true;
            continue;
        }
        if (!HostNameFits(parsed.sHost)) {
            url.outcome.kind = RemoteOutcome::Kind::Unreachable;
            url.outcome.sReason = "Rechnername zu lang";
            url.bDone = true;
            continue;
        }
        url.sAsked = std::move(parsed.sUrl);
        const auto [it, bNew] = asked.try_emplace(url.sAsked, i);
        if (bNew) {
            hosts[i] = std::move(parsed.sHost);
            continue;
        }
        url.nSame = it->second;
        Url& first = mUrls[it->second];
        first.fragments.insert(first.fragments.end(), url.fragments.begin(), url.fragments.end());
        url.fragments = {};
    }
    // Then each asked, unless the cache knows all that is asked of it.
    for (uint32_t i = 0; i < mUrls.size(); ++i) {
        Url& url = mUrls[i];
        if (url.bDone || url.nSame != UINT32_MAX)
            continue;
        std::sort(url.fragments.begin(), url.fragments.end());
        url.fragments.erase(std::unique(url.fragments.begin(), url.fragments.end()),
                            url.fragments.end());
        if (cache) {
            std::optional<RemoteOutcome> cached = cache->Find(url.sAsked);
            if (cached && Covers(*cached, url.fragments)) {
                url.outcome = std::move(*cached);
                url.bDone = true;
                continue;
            }
        }
        scheduler.Enqueue(i, hosts[i]);
        hosts[i] = {};
    }
    scheduler.Run([&](uint32_t nUrl) {
        if (cache)
            cache->Store(mUrls[nUrl].sAsked, mUrls[nUrl].outcome, nNow);
    });

    for (const Place& place : mPlaces) {
        const Url& raw = mUrls[place.nUrl];
        const Url& url = raw.nSame == UINT32_MAX ? raw : mUrls[raw.nSame];
        const RemoteOutcome& o = url.outcome;
        CheckProblem p;
        switch (o.kind) {
        case RemoteOutcome::Kind::Fine:
            if (!place.bCheckFragment || o.fragments != RemoteOutcome::Fragments::Checked
                || !std::binary_search(o.missingFragments.begin(), o.missingFragments.end(),
                                       place.sFragment))
                continue;
            p.kind = ProblemKind::MissingFragment;
            p.sFragment = place.sFragment;
            break;
        case RemoteOutcome::Kind::Broken:
            p.kind = ProblemKind::RemoteBroken;
            p.nStatus = o.nStatus;
            break;
        case RemoteOutcome::Kind::Unreachable:
            p.kind = ProblemKind::RemoteUnreachable;
            p.sReason = o.sReason;
            break;
        case RemoteOutcome::Kind::RedirectLoop:
            p.kind = ProblemKind::RemoteRedirectLoop;
            p.sReason = o.sReason;
            break;
        }
        p.sPage = mPages[place.nPage];
        p.nLine = place.nLine;
        p.nColumn = place.nColumn;
        p.sTarget = place.sTarget;
        p.sPath = url.sAsked.empty() ? url.sRaw : url.sAsked;
        problems.push_back(std::move(p));
    }
}
