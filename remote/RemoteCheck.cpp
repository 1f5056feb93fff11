/*
 * Collects the places at which pages name remote URLs, brings them down to one record per URL, and
 * reports what each URL came to at its places. Every Add comes before Run, which empties the
 * lookup tables that Add works with. Run joins spellings, takes what the cache knows, has the
 * scheduler ask the rest and then walks the places; List reads the outcomes afterwards. Places,
 * URLs and outcomes refer to one another by index, while the kept texts are views of bytes held in
 * mTexts.
 */
#include "remote/RemoteCheck.h"

#include "check/PageIds.h"
#include "remote/HiddenCredentials.h"
#include "remote/RemoteListing.h"
#include "remote/RemoteScheduler.h"
#include "remote/RobotsFiles.h"
#include "url/Url.h"

#include <algorithm>
#include <optional>

namespace {

// Why a URL whose host is not ASCII could not be read for want of a library (ICU's, which
// turns such a host into ASCII): the check handed it on as written, and the network library
// would otherwise look the name up as it stands. Empty for every other URL.
std::string MissingLibraryFor(std::string_view sUrl)
{
    // Without the cast a byte such as 0xC3 would be -61 where char is signed, and would pass for
    // ASCII.
    if (std::all_of(sUrl.begin(), sUrl.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return {};
    std::string sWhy;
    // Only the reason is wanted, so the result is dropped; a URL that parses is expected to leave
    // sWhy empty.
    url::Parse(sUrl, nullptr, sWhy);
    return sWhy;
}

} // namespace

RemoteCheck::RemoteCheck() = default;
RemoteCheck::~RemoteCheck() = default;

void RemoteCheck::Add(const RemoteReference& reference)
{
    // Compared with the last page only: references that come page by page give one entry per page.
    // A page that returns later gets a second entry, which costs room but changes no report.
    if (mPages.empty() || mPages.back() != reference.sPage)
        mPages.push_back(reference.sPage);
    Place place;
    place.nPage = static_cast<uint32_t>(mPages.size() - 1);
    place.nLine = reference.nLine;
    place.nColumn = reference.nColumn;
    place.nEndLine = static_cast<uint32_t>(reference.nEndLine);
    place.nEndColumn = static_cast<uint32_t>(reference.nEndColumn);
    // The check hands each URL in its one serialization, so that every spelling of one URL
    // comes to one record here.
    const std::string_view sUrl = reference.sUrl;
    const size_t hash = sUrl.find('#');
    const std::string_view sRaw = sUrl.substr(0, hash);
    auto it = mUrlIndex.find(sRaw);
    if (it == mUrlIndex.end()) {
        mUrls.emplace_back();
        mUrls.back().sRaw = Kept(sRaw);
        // The key must view the kept copy, not the caller's text, which may be gone by the next
        // Add.
        it = mUrlIndex.emplace(mUrls.back().sRaw, static_cast<uint32_t>(mUrls.size() - 1)).first;
    }
    place.nUrl = it->second;
    RemoteUrl& url = mUrls[place.nUrl];
    if (hash != std::string_view::npos) {
        place.sFragment = Kept(sUrl.substr(hash + 1));
        place.bCheckFragment = FragmentIsChecked(place.sFragment);
        // Only a repeat of the last fragment is caught here; EnqueueUnknown sorts the list and
        // drops the other repeats.
        if (place.bCheckFragment) {
            // Each fragment once: a million places of one URL and fragment keep one.
            if (url.fragments.empty() || url.fragments.back() != place.sFragment)
                url.fragments.push_back(place.sFragment);
        }
    }
    // The target is mostly the URL itself: then its bytes are kept once.
    place.sTarget = reference.sTarget == sRaw ? url.sRaw : Kept(reference.sTarget);
    mPlaces.push_back(place);
}

// Returns a view of the one stored copy of the text. The set is searched first, and what goes into
// it is the view of the copy, never sText itself. The views outlast the emptying of the set in
// Run, since the bytes belong to mTexts.
std::string_view RemoteCheck::Kept(std::string_view sText)
{
    if (const auto it = mKeptTexts.find(sText); it != mKeptTexts.end())
        return *it;
    const std::string_view sKept = mTexts.Keep(sText);
    mKeptTexts.insert(sKept);
    return sKept;
}

namespace {

// Whether the cached outcome answers all that the URL is asked about now (bRedirects: where
// its permanent redirects lead too).
bool Covers(const RemoteOutcome& o, const std::vector<std::string_view>& fragments, bool bRedirects)
{
    // An empty permanentTo is an answer, namely that nothing moved for good; only an unset one
    // leaves the question open.
    if (o.kind == RemoteOutcome::Kind::Fine && bRedirects && !o.permanentTo)
        return false;
    // Fragments matter only for a fine HTML page; with any other outcome there is nothing more to
    // learn about them.
    if (o.kind != RemoteOutcome::Kind::Fine || fragments.empty()
        || o.fragments == RemoteOutcome::Fragments::NotHtml)
        return true;
    if (o.fragments != RemoteOutcome::Fragments::Checked)
        return false;
    // Both lists must be in byte order for the binary search. Comparing as views saves building a
    // string for each lookup.
    auto has = [](const std::vector<std::string>& list, std::string_view f) {
        return std::binary_search(list.begin(), list.end(), f,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    };
    // Missing counts as known, too: an outcome with "a" found and "b" missing covers both, but one
    // new fragment "c" has the URL asked again.
    for (const std::string_view f : fragments)
        if (!has(o.foundFragments, f) && !has(o.missingFragments, f))
            return false;
    return true;
}

// The https form of an http URL (as the network library writes it): "https:" for "http:", and
// the port left out when it is 80, http's own. Nothing for another scheme.
std::optional<std::string> HttpsFormOf(std::string_view sUrl)
{
    constexpr std::string_view kHttp = "http://";
    if (!sUrl.starts_with(kHttp))
        return std::nullopt;
    std::string s = "https://";
    s += sUrl.substr(kHttp.size());
    const size_t nEnd = std::min(s.find_first_of("/?#", 8), s.size());
    if (std::string_view(s).substr(0, nEnd).ends_with(":80"))
        s.erase(nEnd - 3, 3);
    return s;
}

// What a problem tells beyond its place and kind emptied, its texts keeping their room for the
// next.
void Clear(CheckProblem& p)
{
    p.sFragment.clear();
    p.nStatus = 0;
    p.sReason.clear();
    p.sFinal.clear();
    p.bAdvisory = false;
}

} // namespace

// Returns the index of the outcome in mOutcomes, storing equal ones once, so that thousands of
// URLs with a plain 200 share one entry.
uint32_t RemoteCheck::KeepOutcome(RemoteOutcome outcome)
{
    const auto nIndex = static_cast<uint32_t>(mOutcomes.size());
    // The fragment lists are not part of the key below, so sharing such an outcome would give one
    // URL the fragments of another.
    if (outcome.fragments == RemoteOutcome::Fragments::Checked) {
        mOutcomes.push_back(std::move(outcome));
        return nIndex;
    }
    std::string sKey;
    sKey += static_cast<char>('0' + static_cast<int>(outcome.kind));
    sKey += static_cast<char>('0' + static_cast<int>(outcome.fragments));
    sKey += std::to_string(outcome.nStatus);
    sKey += ' ';
    // Keeps unset and empty apart: after status 200 the key goes on with " |" when redirects were
    // not noted and with " >>" when none was permanent.
    sKey += outcome.permanentTo ? ">" + *outcome.permanentTo + ">" : std::string("|");
    sKey += outcome.sReason;
    // nIndex is where the push_back below puts a new outcome; for a known key the older index
    // stays and the outcome is dropped.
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
    mKeptTexts = {};
    mRedirects = settings.redirects;
    mNoteRedirects = settings.bNoteRedirects;
    // Made before JoinSpellings, which asks it for the number of each host.
    RemoteScheduler scheduler(
        probe, settings, mUrls, mTexts,
        [this](RemoteOutcome o) { return KeepOutcome(std::move(o)); }, mRequests);
    std::optional<RobotsFiles> robots;
    if (settings.bRobots) {
        robots.emplace(cache, nNow);
        scheduler.ObeyRobots(*robots);
    }
    JoinSpellings(probe, scheduler, settings.bRequireHttps);
    const uint64_t nAsked = EnqueueUnknown(cache, scheduler);
    uint64_t nAnswered = 0;
    // A first call with 0 tells the total before any answer. The total leaves out URLs that were
    // joined, unusable or covered by the cache.
    if (settings.urlsAnswered)
        settings.urlsAnswered(nAnswered, nAsked);
    // Called with a URL whose nOutcome is already set, as the cache entry is taken from it. The
    // entry carries nNow, the time given to Run, not the moment of the answer.
    scheduler.Run([&](uint32_t nUrl) {
        if (settings.urlsAnswered)
            settings.urlsAnswered(++nAnswered, nAsked);
        // What a URL with credentials comes to depends on them: it is not kept.
        if (cache && !HasCredentials(mUrls[nUrl].Asked()))
            cache->Store(std::string(mUrls[nUrl].Asked()), mOutcomes[mUrls[nUrl].nOutcome], nNow);
    });
    // ReportPlaces looks up the outcome without a test, so each URL not joined to another must
    // have one by now; kNoIndex would reach outside mOutcomes.
    for (RemoteUrl& url : mUrls)
        if (url.nOutcome == kNoIndex && url.nSame == kNoIndex)
            Unreachable(url, "nicht gefragt"); // the scheduler stopped early (not expected)
    ReportPlaces(report);
}

void RemoteCheck::Unreachable(RemoteUrl& url, std::string sReason)
{
    RemoteOutcome o;
    o.kind = RemoteOutcome::Kind::Unreachable;
    o.sReason = std::move(sReason);
    url.nOutcome = KeepOutcome(std::move(o));
    // Makes EnqueueUnknown pass the URL by, so that it is never asked.
    url.bDone = true;
}

// Settles for each URL the form to ask and its host, or that it cannot be asked. Of several
// spellings that parse to the same text, the first is asked and the later ones point to it by
// nSame.
void RemoteCheck::JoinSpellings(platform::HttpProbe& probe, RemoteScheduler& scheduler,
                                bool bHttpsForms)
{
    std::unordered_map<std::string_view, uint32_t> asked; // keys in mUrls
    // Taken before AddHttpsForm appends to mUrls, so that the second loop covers only URLs that
    // pages name.
    const auto nNamed = static_cast<uint32_t>(mUrls.size());
    for (uint32_t i = 0; i < nNamed; ++i) {
        RemoteUrl& url = mUrls[i];
        if (std::string sMissing = MissingLibraryFor(url.sRaw); !sMissing.empty()) {
            Unreachable(url, "URL ungültig: " + sMissing);
            continue;
        }
        platform::HttpUrl parsed;
        std::string sError;
        if (!probe.ParseUrl(std::string(url.sRaw), parsed, sError)) {
            Unreachable(url, "URL ungültig: " + sError);
            continue;
        }
        if (!HostNameFits(parsed.sHost)) {
            Unreachable(url, "Rechnername zu lang");
            continue;
        }
        if (parsed.sUrl != url.sRaw)
            url.sAsked = std::move(parsed.sUrl);
        // The key is a view of the asked form, so sAsked has to be set before this and left alone
        // while the map is in use.
        const auto [it, bNew] = asked.try_emplace(url.Asked(), i);
        if (bNew) {
            url.nHost = scheduler.HostOf(parsed.sHost);
            continue;
        }
        // The map holds only first spellings, so nSame leads to a URL without an nSame of its own,
        // and one step is enough for ReportPlaces.
        url.nSame = it->second;
        RemoteUrl& first = mUrls[it->second];
        // One answer has to serve the fragments of both spellings. Repeats are dropped later, in
        // EnqueueUnknown.
        first.fragments.insert(first.fragments.end(), url.fragments.begin(), url.fragments.end());
        url.fragments = {};
    }
    // A second pass, once every named URL is in the map: an https form that a page names further
    // on is then found there and not added twice.
    if (bHttpsForms)
        for (uint32_t i = 0; i < nNamed; ++i)
            if (!mUrls[i].bDone && mUrls[i].nSame == kNoIndex)
                AddHttpsForm(probe, scheduler, i, asked);
}

void RemoteCheck::AddHttpsForm(platform::HttpProbe& probe, RemoteScheduler& scheduler,
                               uint32_t nUrl, std::unordered_map<std::string_view, uint32_t>& asked)
{
    const std::optional<std::string> sHttps = HttpsFormOf(mUrls[nUrl].Asked());
    platform::HttpUrl parsed;
    std::string sError;
    // Without a usable https form nHttps stays unset, and no insecure link is reported for the
    // URL.
    if (!sHttps || !probe.ParseUrl(*sHttps, parsed, sError) || !HostNameFits(parsed.sHost))
        return;
    const auto it = asked.find(parsed.sUrl);
    if (it != asked.end()) {
        mUrls[nUrl].nHttps = it->second;
        return;
    }
    // A URL of its own, named by no place: asked like the others, once however many http URLs
    // lead to it.
    const auto nHttps = static_cast<uint32_t>(mUrls.size());
    RemoteUrl& https = mUrls.emplace_back();
    // Kept directly in mTexts, since Run has emptied the set behind Kept; the lookup above already
    // rules out a second copy.
    https.sRaw = mTexts.Keep(parsed.sUrl);
    https.nHost = scheduler.HostOf(parsed.sHost);
    asked.emplace(https.sRaw, nHttps);
    mUrls[nUrl].nHttps = nHttps;
}

uint64_t RemoteCheck::EnqueueUnknown(RemoteCache* cache, RemoteScheduler& scheduler)
{
    uint64_t nEnqueued = 0;
    // Runs over the https forms that JoinSpellings appended as well, so they too can be answered
    // from the cache.
    for (uint32_t i = 0; i < mUrls.size(); ++i) {
        RemoteUrl& url = mUrls[i];
        if (url.bDone || url.nSame != kNoIndex)
            continue;
        // unique drops only neighbours, hence the sort: "b", "a", "b" becomes "a", "b".
        std::sort(url.fragments.begin(), url.fragments.end());
        url.fragments.erase(std::unique(url.fragments.begin(), url.fragments.end()),
                            url.fragments.end());
        // The same test as before Store in Run: a URL with credentials neither enters the cache
        // nor is looked up there.
        if (cache && !HasCredentials(url.Asked())) {
            std::optional<RemoteOutcome> cached = cache->Find(std::string(url.Asked()));
            if (cached && Covers(*cached, url.fragments, mNoteRedirects)) {
                url.nOutcome = KeepOutcome(std::move(*cached));
                url.bDone = true;
                continue;
            }
        }
        scheduler.Enqueue(i);
        ++nEnqueued;
    }
    return nEnqueued;
}

// Reports in the order of Add, up to three problems for one place.
void RemoteCheck::ReportPlaces(const std::function<void(const CheckProblem&)>& report) const
{
    CheckProblem p;
    auto emit = [&](const Place& place, const RemoteUrl& url) {
        p.sPage = mPages[place.nPage];
        p.nLine = place.nLine;
        p.nColumn = place.nColumn;
        p.nEndLine = place.nEndLine;
        p.nEndColumn = place.nEndColumn;
        p.sTarget = HideCredentials(place.sTarget);
        p.sPath = HideCredentials(url.Asked());
        p.sReason = HideCredentials(p.sReason);
        // The receiver gets a reference to the one problem that is refilled for each report, so it
        // must copy what it wants to keep.
        report(p);
    };
    // At each place, what its URL came to, then where it moved for good, then its https form.
    for (const Place& place : mPlaces) {
        const RemoteUrl& raw = mUrls[place.nUrl];
        // A joined spelling has no outcome of its own; the first one's counts, and its asked form
        // is the path reported.
        const RemoteUrl& url = raw.nSame == kNoIndex ? raw : mUrls[raw.nSame];
        const RemoteOutcome& o = mOutcomes[url.nOutcome];
        if (ProblemOf(place, o, p))
            emit(place, url);
        if (mRedirects != RemoteSettings::Redirects::Ok && o.kind == RemoteOutcome::Kind::Fine
            && o.permanentTo && !o.permanentTo->empty()) {
            Clear(p);
            p.kind = ProblemKind::RemoteRedirect;
            p.sFinal = *o.permanentTo;
            p.bAdvisory = mRedirects == RemoteSettings::Redirects::Warn;
            emit(place, url);
        }
        // Only an https form that answered well makes the http link a problem; one that is broken
        // or unreachable says nothing against it.
        if (url.nHttps != kNoIndex
            && mOutcomes[mUrls[url.nHttps].nOutcome].kind == RemoteOutcome::Kind::Fine) {
            Clear(p);
            p.kind = ProblemKind::RemoteInsecure;
            p.sFinal = HideCredentials(mUrls[url.nHttps].Asked());
            emit(place, url);
        }
    }
}

// Writes a row for each URL with an outcome, in the order of mUrls and with the https forms last.
// The text goes out in pieces of about kListingChunk, so a long list is not held whole; a failed
// write ends it with false.
bool RemoteCheck::List(platform::ByteSink& sink) const
{
    std::string sOut(ListingHeader());
    for (const RemoteUrl& url : mUrls) {
        if (url.nSame != kNoIndex || url.nOutcome == kNoIndex)
            continue;
        AppendListingRow(HideCredentials(url.Asked()), mOutcomes[url.nOutcome], sOut);
        if (sOut.size() >= kListingChunk) {
            if (!sink.Write(sOut))
                return false;
            sOut.clear();
        }
    }
    // Writes what is left, which is the header alone when there is no URL to list.
    return sink.Write(sOut);
}

// False means that there is nothing to report; p is then cleared but keeps its old kind and must
// not be passed on.
bool RemoteCheck::ProblemOf(const Place& place, const RemoteOutcome& o, CheckProblem& p)
{
    Clear(p);
    switch (o.kind) {
    case RemoteOutcome::Kind::Fine:
        // A fragment is a problem only when the page was searched and lacks it. An answer that is
        // no HTML page, or whose fragments were not looked at, gives no complaint.
        if (!place.bCheckFragment || o.fragments != RemoteOutcome::Fragments::Checked
            || !std::binary_search(o.missingFragments.begin(), o.missingFragments.end(),
                                   place.sFragment,
                                   [](std::string_view a, std::string_view b) { return a < b; }))
            return false;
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
    case RemoteOutcome::Kind::NotChecked:
        p.kind = ProblemKind::RemoteNotChecked;
        p.sReason = o.sReason;
        break;
    }
    return true;
}
