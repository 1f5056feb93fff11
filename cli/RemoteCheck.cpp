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

RemoteCheck::RemoteCheck() = default;
RemoteCheck::~RemoteCheck() = default;

void RemoteCheck::Add(const RemoteReference& reference)
{
    if (mPages.empty() || mPages.back() != reference.sPage)
        mPages.push_back(reference.sPage);
    Place place;
    place.nPage = static_cast<uint32_t>(mPages.size() - 1);
    place.nLine = reference.nLine;
    place.nColumn = reference.nColumn;
    const std::string_view sUrl = reference.sUrl;
    const size_t hash = sUrl.find('#');
    const std::string_view sRaw = sUrl.substr(0, hash);
    auto it = mUrlIndex.find(sRaw);
    std::string_view sKept; // the URL as kept, when it had to be
    if (it == mUrlIndex.end()) {
        sKept = mTexts.Keep(sUrl);
        mUrls.emplace_back();
        mUrls.back().sRaw = sKept.substr(0, sRaw.size());
        it = mUrlIndex.emplace(mUrls.back().sRaw, static_cast<uint32_t>(mUrls.size() - 1)).first;
    }
    place.nUrl = it->second;
    Url& url = mUrls[place.nUrl];
    if (hash != std::string_view::npos) {
        if (sKept.empty())
            sKept = mTexts.Keep(sUrl);
        place.sFragment = sKept.substr(hash + 1);
        place.bCheckFragment = FragmentIsChecked(place.sFragment);
        if (place.bCheckFragment)
            url.fragments.push_back(place.sFragment);
    }
    // The target is mostly the URL itself: then its bytes are kept once.
    if (reference.sTarget == sUrl)
        place.sTarget = sKept.empty() ? url.sRaw : sKept;
    else
        place.sTarget = mTexts.Keep(reference.sTarget);
    mPlaces.push_back(place);
}

// Hands the URLs' requests to the probe host by host within the limits, and follows each
// answer to the URL's next request or its outcome. Each host's queue is a list threaded through
// its URLs, so that a host costs a few words however many there are.
class RemoteCheck::Scheduler
{
public:
    Scheduler(RemoteCheck& check, platform::HttpProbe& probe, const RemoteSettings& settings)
        : mCheck(check), mProbe(probe), mSettings(settings), mUrls(check.mUrls),
          mTexts(check.mTexts), mRequests(check.mRequests)
    { }

    uint32_t HostOf(std::string_view sHost)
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
    void Enqueue(uint32_t nUrl)
    {
        Host& h = mHosts[mUrls[nUrl].nHost];
        if (h.nLast == kNone)
            h.nFirst = nUrl;
        else
            mUrls[h.nLast].nNextInHost = nUrl;
        h.nLast = nUrl;
        ++mOpen;
        Activate(mUrls[nUrl].nHost, Clock::now());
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
        uint32_t nFirst = kNone; // its queue
        uint32_t nLast = kNone;
        unsigned nInFlight = 0;
        bool bReady = false;
        Clock::time_point notBefore;
    };

    // Whether the host may take a request now.
    bool MayStart(const Host& h, Clock::time_point now) const
    {
        return h.nFirst != kNone && h.nInFlight < mSettings.nHostConnections && h.notBefore <= now;
    }

    // Marks the host ready when it may take a request now.
    void Activate(uint32_t nHost, Clock::time_point now)
    {
        Host& h = mHosts[nHost];
        if (h.bReady || !MayStart(h, now))
            return;
        h.bReady = true;
        mReady.push_back(nHost);
    }

    // Starts the host's next request.
    void Start(uint32_t nHost)
    {
        Host& h = mHosts[nHost];
        const uint32_t nUrl = h.nFirst;
        Url& url = mUrls[nUrl];
        h.nFirst = url.nNextInHost;
        if (h.nFirst == kNone)
            h.nLast = kNone;
        url.nNextInHost = kNone;
        if (!url.progress) {
            url.progress = std::make_unique<Progress>();
            url.progress->sAt = url.Asked();
            url.progress->chain.push_back(url.progress->sAt);
        }
        ++h.nInFlight;
        ++mInFlight;
        ++mRequests;
        const Progress& p = *url.progress;
        mProbe.Start(nUrl, p.sAt, p.bGet ? platform::HttpMethod::Get : platform::HttpMethod::Head,
                     p.bGet && !url.fragments.empty());
    }

    // Starts requests while there is room: first on the hosts whose answer just freed a
    // connection, then one host after the other.
    void Admit()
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
    void Again(uint32_t nUrl, int64_t nDelayMs)
    {
        Url& url = mUrls[nUrl];
        Host& h = mHosts[url.nHost];
        url.nNextInHost = h.nFirst;
        h.nFirst = nUrl;
        if (h.nLast == kNone)
            h.nLast = nUrl;
        const Clock::time_point now = Clock::now();
        if (nDelayMs > 0) {
            h.notBefore = std::max(h.notBefore, now + std::chrono::milliseconds(nDelayMs));
            mWake.emplace(h.notBefore, url.nHost);
        }
        Activate(url.nHost, now);
    }

    void Finish(Url& url, RemoteOutcome outcome)
    {
        url.nOutcome = mCheck.KeepOutcome(std::move(outcome));
        url.bDone = true;
        url.progress.reset();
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
        const uint32_t nHost = mUrls[nUrl].nHost;
        --mHosts[nHost].nInFlight;
        --mInFlight;
        const bool bDone = Follow(nUrl, a);
        mFreed.push_back(nHost);
        Activate(nHost, Clock::now());
        return bDone;
    }

    bool Follow(uint32_t nUrl, platform::HttpAnswer& a)
    {
        Url& url = mUrls[nUrl];
        Progress& p = *url.progress;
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
        if (a.nStatus >= 300 && a.nStatus <= 399 && !a.sRedirect.empty()) {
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

    RemoteCheck& mCheck;
    platform::HttpProbe& mProbe;
    const RemoteSettings& mSettings;
    std::deque<Url>& mUrls;
    TextStore& mTexts;
    uint64_t& mRequests;
    std::vector<Host> mHosts;
    std::unordered_map<std::string_view, uint32_t> mHostIndex; // keys in mTexts
    std::deque<uint32_t> mReady; // hosts that may take a request now, each once
    std::vector<uint32_t> mFreed; // hosts whose answers came since the last Admit
    using Wake = std::pair<Clock::time_point, uint32_t>;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> mWake; // hosts that wait
    unsigned mInFlight = 0;
    size_t mOpen = 0; // URLs enqueued without an outcome yet
};

namespace {

// Whether the cached outcome answers all that the URL is asked about now.
bool Covers(const RemoteOutcome& o, const std::vector<std::string_view>& fragments)
{
    if (o.kind != RemoteOutcome::Kind::Fine || fragments.empty()
        || o.fragments == RemoteOutcome::Fragments::NotHtml)
        return true;
    // The page was fine, but its fragments were not looked for, so the outcome cannot say whether
    // one exists.
    if (o.fragments != RemoteOutcome::Fragments::Checked)
        return false;
    // The binary search needs both lists sorted by bytes; in an unsorted list a known fragment
    // could be overlooked and the URL asked again.
    auto has = [](const std::vector<std::string>& list, std::string_view f) {
        return std::binary_search(list.begin(), list.end(), f,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    };
    // With "a" found and "b" missing on record, a request for b is covered, while one for a and c
    // is not: a single unknown fragment is enough to ask again.
    for (const std::string_view f : fragments)
        if (!has(o.foundFragments, f) && !has(o.missingFragments, f))
            return false;
    return true;
}

} // namespace

// Gives an index and no reference, since mOutcomes may move its elements as it grows. An outcome
// with checked fragments gets a slot of its own; the others share one by a key of kind, fragment
// state, status and reason.
uint32_t RemoteCheck::KeepOutcome(RemoteOutcome outcome)
{
    const auto nIndex = static_cast<uint32_t>(mOutcomes.size());
    if (outcome.fragments == RemoteOutcome::Fragments::Checked) {
        mOutcomes.push_back(std::move(outcome));
        return nIndex;
    }
    std::string sKey;
    sKey += static_cast<char>('0' + static_cast<int>(outcome.kind));
    sKey += static_cast<char>('0' + static_cast<int>(outcome.fragments));
    sKey += std::to_string(outcome.nStatus);
    // The blank ends the number, so that status 20 with reason "0x" and status 200 with reason "x"
    // get different keys.
    sKey += ' ';
    sKey += outcome.sReason;
    const auto [it, bNew] = mSharedOutcomes.try_emplace(std::move(sKey), nIndex);
    if (bNew)
        mOutcomes.push_back(std::move(outcome));
    return it->second;
}

void RemoteCheck::Run(platform::HttpProbe& probe, const RemoteSettings& settings,
                      RemoteCache* cache, int64_t nNow,
                      const std::function<void(const CheckProblem&)>& report)
{
    mUrlIndex = {}; // no more places come
    Scheduler scheduler(*this, probe, settings);
    auto unreachable = [this](Url& url, std::string sReason) {
        RemoteOutcome o;
        o.kind = RemoteOutcome::Kind::Unreachable;
        o.sReason = std::move(sReason);
        url.nOutcome = KeepOutcome(std::move(o));
        url.bDone = true;
    };
    // First every URL read as the requests will read it, so that two spellings of one URL are
    // asked once, for the fragments of both.
    {
        std::unordered_map<std::string_view, uint32_t> asked; // keys in mUrls
        for (uint32_t i = 0; i < mUrls.size(); ++i) {
            Url& url = mUrls[i];
            platform::HttpUrl parsed;
            std::string sError;
            if (!probe.ParseUrl(std::string(url.sRaw), parsed, sError)) {
                unreachable(url, "URL ungültig: " + sError);
                continue;
            }
            if (!HostNameFits(parsed.sHost)) {
                unreachable(url, "Rechnername zu lang");
                continue;
            }
            if (parsed.sUrl != url.sRaw)
                url.sAsked = std::move(parsed.sUrl);
            const auto [it, bNew] = asked.try_emplace(url.Asked(), i);
            if (bNew) {
                url.nHost = scheduler.HostOf(parsed.sHost);
                continue;
            }
            url.nSame = it->second;
            Url& first = mUrls[it->second];
            first.fragments.insert(first.fragments.end(), url.fragments.begin(),
                                   url.fragments.end());
            url.fragments = {};
        }
    }
    // Then each asked, unless the cache knows all that is asked of it.
    for (uint32_t i = 0; i < mUrls.size(); ++i) {
        Url& url = mUrls[i];
        if (url.bDone || url.nSame != kNone)
            continue;
        std::sort(url.fragments.begin(), url.fragments.end());
        url.fragments.erase(std::unique(url.fragments.begin(), url.fragments.end()),
                            url.fragments.end());
        if (cache) {
            std::optional<RemoteOutcome> cached = cache->Find(std::string(url.Asked()));
            if (cached && Covers(*cached, url.fragments)) {
                url.nOutcome = KeepOutcome(std::move(*cached));
                url.bDone = true;
                continue;
            }
        }
        scheduler.Enqueue(i);
    }
    scheduler.Run([&](uint32_t nUrl) {
        if (cache)
            cache->Store(std::string(mUrls[nUrl].Asked()), mOutcomes[mUrls[nUrl].nOutcome], nNow);
    });
    for (Url& url : mUrls)
        if (url.nOutcome == kNone && url.nSame == kNone)
            unreachable(url, "nicht gefragt"); // the scheduler stopped early (not expected)

    CheckProblem p;
    for (const Place& place : mPlaces) {
        const Url& raw = mUrls[place.nUrl];
        const Url& url = raw.nSame == kNone ? raw : mUrls[raw.nSame];
        const RemoteOutcome& o = mOutcomes[url.nOutcome];
        p.sFragment.clear();
        p.nStatus = 0;
        p.sReason.clear();
        switch (o.kind) {
        case RemoteOutcome::Kind::Fine:
            if (!place.bCheckFragment || o.fragments != RemoteOutcome::Fragments::Checked
                || !std::binary_search(
                    o.missingFragments.begin(), o.missingFragments.end(), place.sFragment,
                    [](std::string_view a, std::string_view b) { return a < b; }))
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
        p.sPath = url.Asked();
        report(p);
    }
}
