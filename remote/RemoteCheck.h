#pragma once
// The remote check: asks web servers about the http and https references of a site, each
// distinct URL (without its fragment) once per run however many places name it, and gives one
// problem per place that names a URL that fails.
//
// A URL is asked with HEAD first, and with GET when the server refuses HEAD (405, 501) or when a
// place names it with a fragment and the answer is an HTML page, whose ids the fragment is then
// looked for among. Redirects are followed up to 10; one that leads back to a URL of the same
// chain, or one more, is a redirect loop. A 429 or 503 answer with Retry-After is asked again
// after the wait it asks for, up to 60 s a wait and three waits, when the wait fits in the time
// left; past that the URL is unreachable. A reset connection or a timeout is tried once more
// after a second, nothing else (but server errors with nRetryErrors).
//
// Time: a URL has nUrlTimeoutMs from its first request to its outcome, its redirects, retries
// and waits included; the run has nMaxTimeMs, after which every URL without an outcome is not
// checked (a problem of its own, kept in no cache).
//
// Credentials: the user name and password of a URL are shown hidden in every problem (see
// HiddenCredentials.h), a URL with them is kept in no cache, and requests to another origin
// than the URL's own go without them.
//
// Besides (each with its option): a fine URL after permanent redirects (301, 308) at the start
// of its chain is a finding of its own, remote_redirect, naming where they lead; an http URL
// whose https form answers fine is one, remote_insecure; and every server's robots.txt is
// obeyed (RobotsFiles.h): a URL it excludes is not asked, and reported not checked.
//
// Politeness: at most nHostConnections requests to one host name at once and nTotalConnections
// in all (and the probe holds a server of several names to its limit); a host that asked for a
// wait, or whose request is tried again, gets no request until then. Memory grows with the
// bytes of the references added and of the pages read for fragments at once, never with what a
// server sends beyond that.

#include "check/CheckProblem.h"
#include "platform/ByteSink.h"
#include "platform/HttpProbe.h"
#include "remote/RemoteCache.h"
#include "remote/RemoteSettings.h"
#include "remote/RemoteUrl.h"
#include "remote/TextStore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class RemoteScheduler;

class RemoteCheck
{
public:
    RemoteCheck();
    ~RemoteCheck();

    // Adds a place that names an http or https URL (sUrl absolute, its fragment kept).
    void Add(const RemoteReference& reference);

    // Asks for every URL added (or takes its outcome from the cache, when one is given and
    // holds it fresh, and keeps what was asked in it; nNow in seconds since 1970) and hands
    // each problem to report, in the order the places were added. Once only.
    void Run(platform::HttpProbe& probe, const RemoteSettings& settings, RemoteCache* cache,
             int64_t nNow, const std::function<void(const CheckProblem&)>& report);

    // True when no place was added: there is nothing to ask.
    bool Empty() const { return mPlaces.empty(); }

    // How many requests Run made (every HEAD, GET, redirect and retry, and every robots.txt).
    uint64_t RequestsMade() const { return mRequests; }

    // After Run: every distinct URL with what it came to, written to sink as the listing of
    // --list-remote (RemoteListing.h), in the order of their first places (the https forms of
    // --require-https after them); false when the sink failed.
    bool List(platform::ByteSink& sink) const;

private:
    struct Place
    {
        uint32_t nPage = 0;
        uint32_t nUrl = 0;
        int64_t nLine = 0;
        int64_t nColumn = 0;
        // Where the reference ends, 0 when not known; a checked page's lines and columns fit.
        uint32_t nEndLine = 0;
        uint32_t nEndColumn = 0;
        std::string_view sTarget; // in mTexts
        std::string_view sFragment; // in mTexts
        bool bCheckFragment = false;
    };

    // sText kept in mTexts, once however often it comes.
    std::string_view Kept(std::string_view sText);
    // Keeps the outcome and gives its index. Outcomes without fragments are kept once each,
    // however many URLs come to them.
    uint32_t KeepOutcome(RemoteOutcome outcome);
    // The steps of Run. A URL that cannot be asked is unreachable, for sReason.
    void Unreachable(RemoteUrl& url, std::string sReason);
    // Every URL read as the requests will read it, so that two spellings of one URL are asked
    // once, for the fragments of both: the later one takes the outcome of the first. With
    // bHttpsForms, the https form of each http URL is asked too (AddHttpsForm).
    void JoinSpellings(platform::HttpProbe& probe, RemoteScheduler& scheduler, bool bHttpsForms);
    void AddHttpsForm(platform::HttpProbe& probe, RemoteScheduler& scheduler, uint32_t nUrl,
                      std::unordered_map<std::string_view, uint32_t>& asked);
    // Every URL to ask enqueued, unless the cache knows all that is asked of it; how many were.
    uint64_t EnqueueUnknown(RemoteCache* cache, RemoteScheduler& scheduler);
    // Each place whose URL failed handed to report, in the order the places were added.
    void ReportPlaces(const std::function<void(const CheckProblem&)>& report) const;
    // The problem of a place whose URL had the outcome o (its kind and what it tells); false
    // for none.
    static bool ProblemOf(const Place& place, const RemoteOutcome& o, CheckProblem& p);

    TextStore mTexts;
    std::vector<std::string> mPages;
    std::vector<Place> mPlaces;
    std::deque<RemoteUrl> mUrls;
    std::unordered_map<std::string_view, uint32_t> mUrlIndex; // keys in mTexts
    std::unordered_set<std::string_view> mKeptTexts; // in mTexts: each text kept once
    std::vector<RemoteOutcome> mOutcomes;
    std::unordered_map<std::string, uint32_t> mSharedOutcomes; // of those without fragments
    uint64_t mRequests = 0;
    RemoteSettings::Redirects mRedirects = RemoteSettings::Redirects::Ok;
    bool mNoteRedirects = false;
};
