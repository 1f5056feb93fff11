/*
 * Drives the remote check against a scripted probe, so each rule on requests, retries, time
 * limits, caching and reports can be tested without a network. A test scripts answers per URL and
 * method, hands its places to Check, and compares the problems that come back and the requests the
 * probe recorded. Start only queues a request; Wait ends one per call, so concurrency and order of
 * asking can be observed. Time is the real clock, which is why tests of waits and limits use short
 * times. The cache tests run the check repeatedly over one cache to see what is answered without
 * asking.
 */
#include "remote/RemoteCheck.h"

#include "platform/ByteSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <thread>

using platform::HttpAnswer;
using platform::HttpFailure;
using platform::HttpMethod;

namespace {

// A probe that answers from a script, one request per Wait in the order started, and records
// what was asked and how many requests ran at once.
class FakeProbe final : public platform::HttpProbe
{
public:
    // The answers to the URL, in turn; the last one stays. Unscripted URLs answer 200.
    void Script(const std::string& sUrl, HttpMethod method, std::vector<HttpAnswer> answers)
    {
        // Replaces an earlier script for the same URL and method. The list must hold at least one
        // answer, since Wait reads its front without checking.
        mScript[{ sUrl, method }] = std::deque<HttpAnswer>(answers.begin(), answers.end());
    }

    // Queues the request without answering it, so it counts as running until a Wait takes it out.
    // Both peaks are updated after the request is counted in, so they include it.
    void Start(const platform::HttpRequest& request) override
    {
        const std::string& sUrl = request.sUrl;
        const HttpMethod method = request.method;
        asked.emplace_back(method == HttpMethod::Head ? "HEAD " : "GET ", sUrl);
        requests.push_back(request);
        mRunning.push_back({ request.nTag, sUrl, method });
        nMostRunning = std::max(nMostRunning, mRunning.size());
        const std::string sHost = HostOf(sUrl);
        nMostPerHost = std::max(nMostPerHost, ++mPerHost[sHost]);
    }

    // Ends at most one request per call: the oldest that is not silent, so answers come in the
    // order of starting. With nothing to end, done is left as it was.
    void Wait(int nWaitMs, std::vector<HttpAnswer>& done) override
    {
        // Requests to a silent URL never end: the wait passes.
        const auto running
            = std::find_if(mRunning.begin(), mRunning.end(),
                           [this](const Running& r) { return !silent.contains(r.sUrl); });
        // Reached when nothing runs or only silent requests do. Sleeping for the full wait lets
        // real time pass, so the caller's time limit can run out instead of its loop spinning.
        if (running == mRunning.end()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(nWaitMs));
            return;
        }
        // Copied before the erase, which destroys the element, because the URL, method and tag are
        // needed afterwards.
        const Running r = *running;
        mRunning.erase(running);
        --mPerHost[HostOf(r.sUrl)];
        // The default for unscripted URLs is a 200 without a content type, so it does not count as
        // an HTML page and no GET for fragments follows.
        HttpAnswer a;
        a.nStatus = 200;
        auto it = mScript.find({ r.sUrl, r.method });
        if (it != mScript.end()) {
            a = it->second.front();
            // The last answer stays in the deque. A script of one failure therefore fails every
            // try, and the number of requests shows how often the check tried.
            if (it->second.size() > 1)
                it->second.pop_front();
        }
        // Set after the scripted answer was copied in, because that copy overwrites the whole
        // struct, its tag included. The tag ties the answer to its request.
        a.nTag = r.nTag;
        done.push_back(a);
    }

    bool ParseUrl(const std::string& sUrl, platform::HttpUrl& url, std::string& sError) override
    {
        const size_t nScheme = sUrl.find("://");
        if (nScheme == std::string::npos || sUrl.find(' ') != std::string::npos) {
            sError = "bad";
            return false;
        }
        std::string s = sUrl.substr(0, sUrl.find('#'));
        // Without a slash after the host, find gives npos and the minimum makes the host reach to
        // the end of the string.
        const size_t nHostEnd = std::min(s.find('/', nScheme + 3), s.size());
        // Lowers from behind "://" to the end of the host only, as paths are case-sensitive. The
        // cast to unsigned char is needed because tolower is undefined for negative values.
        for (size_t i = nScheme + 3; i < nHostEnd; ++i)
            s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        url.sUrl = s;
        url.sHost = HostOf(s);
        url.sOrigin = s.substr(0, nHostEnd);
        return true;
    }

    // The method keeps a trailing space ("HEAD ", "GET "), so expected pairs have to be written
    // with it.
    std::vector<std::pair<std::string, std::string>> asked; // method, URL
    std::vector<platform::HttpRequest> requests;
    // URLs whose requests stay running for good. They go on holding their connection, which is how
    // a test blocks a host.
    std::set<std::string> silent;
    size_t nMostRunning = 0;
    unsigned nMostPerHost = 0;

private:
    // Takes what stands between "://" and the next slash, so a port or a user name and password
    // stay part of it. The URL must contain "://". Without a later slash the length is huge and
    // substr cuts it to the end.
    static std::string HostOf(const std::string& sUrl)
    {
        const size_t nStart = sUrl.find("://") + 3;
        return sUrl.substr(nStart, sUrl.find('/', nStart) - nStart);
    }

    struct Running
    {
        uint64_t nTag;
        std::string sUrl;
        HttpMethod method;
    };
    // HEAD and GET of one URL have separate scripts. The URL is matched as exact text, so a script
    // must use the spelling that is requested, with the host in lower case.
    std::map<std::pair<std::string, HttpMethod>, std::deque<HttpAnswer>> mScript;
    std::deque<Running> mRunning;
    // Requests now running per host. Start raises and Wait lowers the count under the same HostOf
    // key, so the two stay paired.
    std::map<std::string, unsigned> mPerHost;
};

HttpAnswer Status(int nStatus, std::string sType = {}, std::string sBody = {})
{
    HttpAnswer a;
    a.nStatus = nStatus;
    a.sContentType = std::move(sType);
    a.sBody = std::move(sBody);
    return a;
}

// Status 301 is a permanent redirect, yet it gives no finding under the settings of Quick, which
// leave the redirect options alone. Moved gives other statuses.
HttpAnswer Redirect(std::string sTo)
{
    HttpAnswer a;
    a.nStatus = 301;
    a.sRedirect = std::move(sTo);
    return a;
}

HttpAnswer Failed(HttpFailure failure)
{
    HttpAnswer a;
    a.failure = failure;
    return a;
}

// A 429 with Retry-After, so the check has to decide whether the wait fits in the time left.
HttpAnswer Busy(int64_t nSeconds)
{
    HttpAnswer a;
    a.nStatus = 429;
    a.retryAfterSeconds = nSeconds;
    return a;
}

// Without the backoff, the second try after a reset or timeout comes at once and the tests need
// not sleep. The other settings keep their defaults.
RemoteSettings Quick()
{
    RemoteSettings s;
    s.nBackoffMs = 0;
    return s;
}

// Runs the check over the places (page, URL) and gives its problems.
std::vector<CheckProblem> Check(FakeProbe& probe,
                                const std::vector<std::pair<std::string, std::string>>& places,
                                const RemoteSettings& settings = Quick(),
                                RemoteCache* cache = nullptr)
{
    // A new object for every call, since Run may be called once only. What carries over between
    // two calls is therefore just the probe and the cache.
    RemoteCheck check;
    for (const auto& [sPage, sUrl] : places)
        check.Add({ sPage, 0, 0, sUrl, sUrl });
    std::vector<CheckProblem> problems;
    // The fixed time 1000 is what cache entries are stamped with, so tests can compare the cache
    // text literally.
    check.Run(probe, settings, cache, 1000, [&](const CheckProblem& p) { problems.push_back(p); });
    return problems;
}

// Fills the fields common to all kinds. Status, fragment, final URL and advisory flag keep their
// defaults, and a test sets those its kind carries, because whole problems are compared.
CheckProblem Problem(std::string sPage, std::string sTarget, std::string sPath, ProblemKind kind)
{
    CheckProblem p;
    p.sPage = std::move(sPage);
    p.sTarget = std::move(sTarget);
    p.sPath = std::move(sPath);
    p.kind = kind;
    return p;
}

} // namespace

TEST(RemoteCheck, EachUrlIsAskedOnceAndEveryPlaceNamingAFailureIsReported)
{
    FakeProbe probe;
    probe.Script("http://h/gone", HttpMethod::Head, { Status(404) });
    const auto problems = Check(probe,
                                { { "a.html", "http://h/gone" },
                                  { "a.html", "http://h/fine" },
                                  { "b.html", "http://H/gone#part" },
                                  { "b.html", "http://h/gone" } });
    CheckProblem gone
        = Problem("a.html", "http://h/gone", "http://h/gone", ProblemKind::RemoteBroken);
    gone.nStatus = 404;
    std::vector<CheckProblem> expected(3, gone);
    expected[1].sPage = expected[2].sPage = "b.html";
    expected[1].sTarget = "http://H/gone#part";
    EXPECT_EQ(problems, expected);
    const decltype(probe.asked) asked
        = { { "HEAD ", "http://h/gone" }, { "HEAD ", "http://h/fine" } };
    EXPECT_EQ(probe.asked, asked);
}

TEST(RemoteCheck, HostsTakeTurnsWithinTheLimits)
{
    // A host with many URLs does not hold back the others, and neither limit is passed.
    FakeProbe probe;
    std::vector<std::pair<std::string, std::string>> places;
    for (int i = 0; i < 30; ++i)
        places.emplace_back("p.html", "http://many/" + std::to_string(i));
    places.emplace_back("p.html", "http://one/");
    RemoteSettings settings = Quick();
    settings.nHostConnections = 2;
    settings.nTotalConnections = 3;
    // Nothing is scripted, so all 31 URLs answer 200. The total of 3 can be reached only while
    // "one" runs beside two requests to "many", because the latter is held to 2.
    EXPECT_TRUE(Check(probe, places, settings).empty());
    EXPECT_EQ(probe.asked.size(), 31u);
    EXPECT_EQ(probe.nMostPerHost, 2u);
    EXPECT_EQ(probe.nMostRunning, 3u);
    const auto first = std::find(probe.asked.begin(), probe.asked.end(),
                                 std::make_pair(std::string("HEAD "), std::string("http://one/")));
    // An index below 3 puts "one" among the first three requests, although it was added behind 30
    // URLs of the other host.
    EXPECT_LT(first - probe.asked.begin(), 3);
}

TEST(RemoteCheck, RedirectsAreFollowedUpToTenAndLoopsFound)
{
    FakeProbe probe;
    // Each r(i) leads to r(i-1), and r0 is unscripted and answers 200. So r10 needs exactly ten
    // redirects and is fine, while r11 needs eleven and is one too many.
    for (int i = 1; i <= 11; ++i)
        probe.Script("http://h/r" + std::to_string(i), HttpMethod::Head,
                     { Redirect("http://h/r" + std::to_string(i - 1)) });
    probe.Script("http://h/a", HttpMethod::Head, { Redirect("http://h/b") });
    // The way back is spelled with an upper-case host and a fragment, so the loop is found only if
    // redirect targets are compared after ParseUrl has read them.
    probe.Script("http://h/b", HttpMethod::Head, { Redirect("http://H/a#x") });
    probe.Script("http://h/bad", HttpMethod::Head, { Redirect("no url") });
    const auto problems = Check(probe,
                                { { "p", "http://h/r10" },
                                  { "p", "http://h/r11" },
                                  { "p", "http://h/a" },
                                  { "p", "http://h/bad" } });
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].sTarget, "http://h/r11");
    EXPECT_EQ(problems[0].kind, ProblemKind::RemoteRedirectLoop);
    EXPECT_EQ(problems[0].sReason, "mehr als 10 Umleitungen");
    EXPECT_EQ(problems[1].sTarget, "http://h/a");
    EXPECT_EQ(problems[1].kind, ProblemKind::RemoteRedirectLoop);
    EXPECT_EQ(problems[1].sReason, "Umleitung zurück auf http://h/a");
    EXPECT_EQ(problems[2].kind, ProblemKind::RemoteUnreachable);
}

// Four fragments of one page cost one HEAD and one GET. The page has "a" as an id and "b" as an
// anchor name, and "top" is accepted without either. The JSON answer is not HTML, so "#x" is
// neither looked for nor reported.
TEST(RemoteCheck, FragmentsAreLookedForWithOneGetOfAnHtmlPage)
{
    FakeProbe probe;
    probe.Script("http://h/page", HttpMethod::Head, { Status(200, "text/html") });
    probe.Script("http://h/page", HttpMethod::Get,
                 { Status(200, "text/html", "<p id=a><a name=b></a>") });
    probe.Script("http://h/data", HttpMethod::Head, { Status(200, "application/json") });
    const auto problems = Check(probe,
                                { { "p", "http://h/page#a" },
                                  { "p", "http://h/page#b" },
                                  { "p", "http://h/page#c" },
                                  { "q", "http://h/page#c" },
                                  { "p", "http://h/page#top" },
                                  { "p", "http://h/data#x" } });
    CheckProblem missing
        = Problem("p", "http://h/page#c", "http://h/page", ProblemKind::MissingFragment);
    missing.sFragment = "c";
    CheckProblem missingToo = missing;
    missingToo.sPage = "q";
    EXPECT_EQ(problems, (std::vector<CheckProblem> { missing, missingToo }));
    // The order shows that HEAD comes first for both URLs and that the GET follows only once the
    // type of the page is known.
    const decltype(probe.asked) asked = { { "HEAD ", "http://h/page" },
                                          { "HEAD ", "http://h/data" },
                                          { "GET ", "http://h/page" } };
    EXPECT_EQ(probe.asked, asked);
}

// The GET decides the outcome: it is unscripted for the 405 URL and gives 200, and gives 410 for
// the 501 URL. The 410 is reported, not the 501 that refused HEAD.
TEST(RemoteCheck, HeadRefusedAsksWithGet)
{
    FakeProbe probe;
    probe.Script("http://h/405", HttpMethod::Head, { Status(405) });
    probe.Script("http://h/501", HttpMethod::Head, { Status(501) });
    probe.Script("http://h/501", HttpMethod::Get, { Status(410) });
    const auto problems = Check(probe, { { "p", "http://h/405" }, { "p", "http://h/501" } });
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].nStatus, 410);
    EXPECT_EQ(probe.asked.size(), 4u);
}

TEST(RemoteCheck, ResetsAndTimeoutsAreTriedOnceMore)
{
    FakeProbe probe;
    // The reset is followed by a 200, so the second try clears the URL and it gives no problem.
    // The other two scripts repeat their failure for as long as they are asked.
    probe.Script("http://h/once", HttpMethod::Head, { Failed(HttpFailure::Reset), Status(200) });
    probe.Script("http://h/always", HttpMethod::Head, { Failed(HttpFailure::Timeout) });
    probe.Script("http://h/refused", HttpMethod::Head, { Failed(HttpFailure::Connect) });
    const auto problems = Check(
        probe,
        { { "p", "http://h/once" }, { "p", "http://h/always" }, { "p", "http://h/refused" } });
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].sReason, "Zeitüberschreitung");
    EXPECT_EQ(problems[1].sReason, "keine Verbindung");
    EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(),
                         std::make_pair(std::string("HEAD "), std::string("http://h/always"))),
              2);
    EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(),
                         std::make_pair(std::string("HEAD "), std::string("http://h/refused"))),
              1);
}

TEST(RemoteCheck, UrlsThatCannotBeAskedAreReportedWithoutARequest)
{
    FakeProbe probe;
    // A label of 64 characters is one more than the 63 that DNS allows. The fake ParseUrl accepts
    // it, so the refusal has to come from the check itself.
    const std::string sLongLabel = "http://" + std::string(64, 'a') + ".example/";
    // Here each label is short, but 26 times 10 characters plus "example" make 267, past the 253
    // that a whole host name may have.
    std::string sLongName = "http://";
    for (int i = 0; i < 26; ++i)
        sLongName += "abcdefghi.";
    sLongName += "example/";
    const auto problems
        = Check(probe, { { "p", "http://h/a b" }, { "p", sLongLabel }, { "p", sLongName } });
    ASSERT_EQ(problems.size(), 3u);
    // The part after the colon is the error text that ParseUrl gave.
    EXPECT_EQ(problems[0].sReason, "URL ungültig: bad");
    EXPECT_EQ(problems[0].sPath, "http://h/a b");
    EXPECT_EQ(problems[1].sReason, "Rechnername zu lang");
    EXPECT_EQ(problems[2].sReason, "Rechnername zu lang");
    EXPECT_TRUE(probe.asked.empty());
}

TEST(RemoteCheck, TheCacheAnswersWhatItCoversAndKeepsWhatWasAsked)
{
    RemoteCache cache;
    // Both entries carry the time 1000, the same as the run's, so they are fresh. The "-b" records
    // a fragment known to be missing, which is why "#b" gives a problem without a request.
    cache.ReadText("linzor-report remote cache 1\n"
                   "1000\thttp://h/gone\tbroken\t404\n"
                   "1000\thttp://h/page\tfine\t200\t+a\t-b\n",
                   1000, 3600);
    FakeProbe probe;
    const auto problems
        = Check(probe, { { "p", "http://h/gone" }, { "p", "http://h/page#b" } }, Quick(), &cache);
    EXPECT_EQ(problems.size(), 2u);
    EXPECT_TRUE(probe.asked.empty());

    // A fragment it has not seen is asked about; what comes back replaces the entry.
    probe.Script("http://h/page", HttpMethod::Head, { Status(200, "text/html") });
    probe.Script("http://h/page", HttpMethod::Get, { Status(200, "text/html", "<p id=c>") });
    EXPECT_TRUE(
        Check(probe, { { "p", "http://h/page#c" }, { "p", "http://h/new" } }, Quick(), &cache)
            .empty());
    // HEAD and GET for the page, as "c" is unknown to its entry, and one HEAD for the new URL.
    EXPECT_EQ(probe.asked.size(), 3u);
    const std::optional<RemoteOutcome> page = cache.Find("http://h/page");
    ASSERT_TRUE(page);
    // Only "c" is left: the new outcome takes the place of the old entry and is not merged with
    // its "a" and "b".
    EXPECT_EQ(page->foundFragments, std::vector<std::string> { "c" });
    EXPECT_TRUE(cache.Find("http://h/new"));
}

TEST(RemoteCheck, OnlyResetsAndTimeoutsAreTriedAgain)
{
    // The number is how many requests a URL that fails this way every time costs: 2 with the one
    // retry, 1 without.
    const std::pair<HttpFailure, int> cases[] = {
        { HttpFailure::Reset, 2 },
        { HttpFailure::Timeout, 2 },
        { HttpFailure::Refused, 1 },
        { HttpFailure::Connect, 1 },
        { HttpFailure::HeadersTooLarge, 1 },
        { HttpFailure::BodyCut, 1 },
        { HttpFailure::Tls, 1 },
        { HttpFailure::Resolve, 1 },
    };
    for (const auto& [failure, nAsked] : cases) {
        // A new probe for each case, so the count of requests starts at zero.
        FakeProbe probe;
        probe.Script("http://h/x", HttpMethod::Head, { Failed(failure) });
        EXPECT_EQ(Check(probe, { { "p", "http://h/x" } }).size(), 1u);
        EXPECT_EQ(probe.asked.size(), static_cast<size_t>(nAsked)) << static_cast<int>(failure);
    }
}

TEST(RemoteCheck, WaitsAndRetriesFitInTheTimeOfTheUrlAndOfTheRun)
{
    RemoteSettings settings = Quick();
    // The 5 s asked for exceed the 3 s of the URL, so the outcome is final at once and the test
    // does not sleep.
    settings.nUrlTimeoutMs = 3000;
    FakeProbe probe;
    probe.Script("http://h/long", HttpMethod::Head, { Busy(5) });
    probe.Script("http://h/short", HttpMethod::Head, { Busy(5) });
    // A wait past the URL's time is not started: unreachable. Past the run's: not checked.
    auto problems = Check(probe, { { "p", "http://h/long" } }, settings);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, ProblemKind::RemoteUnreachable);
    EXPECT_EQ(problems[0].sReason,
              "Status 429, Wartezeit 5 s, länger als die Zeit, die --timeout lässt");
    // Now the 5 s fit in the URL's 20 s but not in the 3 s of the run. The limit that is passed
    // decides the kind: not checked instead of unreachable.
    settings.nUrlTimeoutMs = 20000;
    settings.nMaxTimeMs = 3000;
    RemoteCache cache;
    problems
        = Check(probe, { { "p", "http://h/short" }, { "q", "http://h/short" } }, settings, &cache);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[1].kind, ProblemKind::RemoteNotChecked);
    EXPECT_EQ(problems[1].sPage, "q");
    EXPECT_EQ(problems[1].sReason, "Zeit abgelaufen: Status 429, Wartezeit 5 s");
    EXPECT_FALSE(cache.Find("http://h/short")); // asked again next time
    // Each request may take what is left of the URL's time, and no more than the run's.
    EXPECT_LE(probe.requests.back().nTimeoutMs, 3000);
    // The request may have what is left of the run's 3000 ms, not the URL's 20000. The lower bound
    // leaves 500 ms for a slow machine between the start of the run and the request.
    EXPECT_GE(probe.requests.back().nTimeoutMs, 2500);
}

TEST(RemoteCheck, WhatHasNoAnswerWhenTheRunsTimeIsOverIsNotChecked)
{
    RemoteSettings settings = Quick();
    settings.nMaxTimeMs = 150;
    // With one connection per host, the silent request holds the only one of "h", so the queued
    // URL cannot start. The other host is not held back and gets its answer in time.
    settings.nHostConnections = 1;
    FakeProbe probe;
    probe.silent = { "http://h/silent" };
    const auto start = std::chrono::steady_clock::now();
    const auto problems = Check(
        probe,
        { { "p", "http://h/silent" }, { "p", "http://h/queued" }, { "p", "http://other/fine" } },
        settings);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(problems.size(), 2u);
    for (const CheckProblem& p : problems) {
        EXPECT_EQ(p.kind, ProblemKind::RemoteNotChecked);
        EXPECT_EQ(p.sReason, "Zeit abgelaufen");
    }
    EXPECT_EQ(problems[1].sTarget, "http://h/queued"); // behind the silent one on its host
    // The silent request never ends by itself, so the run has to stop at its own 150 ms. The bound
    // is wide so that a loaded machine does not fail the test.
    EXPECT_LT(took, std::chrono::milliseconds(1000));
}

TEST(RemoteCheck, CredentialsAreHiddenAndGoToTheirOwnOriginOnly)
{
    FakeProbe probe;
    // The first redirect stays on the origin and the second leaves it. Though the Location names
    // the same user and password again, the third request must be marked as not of the own origin.
    probe.Script("http://u:pw@h/a", HttpMethod::Head, { Redirect("http://u:pw@h/b") });
    probe.Script("http://u:pw@h/b", HttpMethod::Head, { Redirect("http://u:pw@other/c") });
    probe.Script("http://u:pw@other/c", HttpMethod::Head, { Status(404) });
    RemoteCache cache;
    const auto problems = Check(probe, { { "p", "http://u:pw@h/a" } }, Quick(), &cache);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].sTarget, "http://u:***@h/a");
    EXPECT_EQ(problems[0].sPath, "http://u:***@h/a");
    ASSERT_EQ(probe.requests.size(), 3u);
    EXPECT_TRUE(probe.requests[0].bOwnOrigin);
    EXPECT_TRUE(probe.requests[1].bOwnOrigin);
    EXPECT_FALSE(probe.requests[2].bOwnOrigin);
    // Only the header line is there: the outcome of a URL with credentials was not written.
    EXPECT_EQ(cache.Text(), "linzor-report remote cache 1\n");
}

namespace {

HttpAnswer Moved(int nStatus, std::string sTo)
{
    HttpAnswer a = Redirect(std::move(sTo));
    a.nStatus = nStatus;
    return a;
}

// The two settings do different work: bNoteRedirects has the check note where permanent redirects
// lead, and redirects says whether that becomes a finding and whether it is an error or a warning.
RemoteSettings Redirects(RemoteSettings::Redirects redirects)
{
    RemoteSettings s = Quick();
    s.redirects = redirects;
    s.bNoteRedirects = true;
    return s;
}

} // namespace

TEST(RemoteCheck, PermanentRedirectsAtTheStartOfAChainThatEndsFineAreFindings)
{
    struct Case
    {
        std::vector<std::pair<int, std::string>> hops; // status, Location, from http://h/0 on
        int nFinal;
        const char* sFinal; // where the finding says the link leads; "" for none
    } cases[] = {
        { { { 301, "http://h/1" } }, 200, "http://h/1" },
        { { { 308, "http://h/1" }, { 301, "http://other/2" } }, 200, "http://other/2" },
        // A temporary redirect ends what the page may name instead.
        { { { 301, "http://h/1" }, { 302, "http://h/2" }, { 301, "http://h/3" } },
          200,
          "http://h/1" },
        { { { 307, "http://h/1" }, { 301, "http://h/2" } }, 200, "" },
        // Only a target that answers fine is one to name instead.
        { { { 301, "http://h/1" } }, 404, "" },
        { {}, 200, "" },
    };
    for (const Case& c : cases) {
        FakeProbe probe;
        std::string sAt = "http://h/0";
        for (const auto& [nStatus, sTo] : c.hops) {
            probe.Script(sAt, HttpMethod::Head, { Moved(nStatus, sTo) });
            sAt = sTo;
        }
        probe.Script(sAt, HttpMethod::Head, { Status(c.nFinal) });
        // Two places name the URL, one with a fragment, so the finding has to come once for each
        // place while the URL is shared.
        const auto problems = Check(probe, { { "p", "http://h/0" }, { "q", "http://h/0#x" } },
                                    Redirects(RemoteSettings::Redirects::Warn));
        std::vector<CheckProblem> expected;
        // A chain that ends in 404 gives the broken problem alone, with the status of its end but
        // the path of the URL named.
        if (c.nFinal != 200) {
            CheckProblem broken
                = Problem("p", "http://h/0", "http://h/0", ProblemKind::RemoteBroken);
            broken.nStatus = c.nFinal;
            expected = { broken, broken };
            expected[1].sPage = "q";
            expected[1].sTarget = "http://h/0#x";
        } else if (*c.sFinal) {
            CheckProblem moved
                = Problem("p", "http://h/0", "http://h/0", ProblemKind::RemoteRedirect);
            moved.sFinal = c.sFinal;
            // Warn makes the finding advisory; the test with Error expects the flag to be false.
            moved.bAdvisory = true;
            expected = { moved, moved };
            expected[1].sPage = "q";
            expected[1].sTarget = "http://h/0#x";
        }
        EXPECT_EQ(problems, expected) << c.sFinal;
    }
}

TEST(RemoteCheck, RedirectFindingsAsErrorsAndFromTheCache)
{
    FakeProbe probe;
    // The named URL has no credentials, so its outcome may be cached, but the place it leads to
    // has some and must be shown hidden.
    probe.Script("http://h/old", HttpMethod::Head, { Moved(301, "http://u:pw@h/new") });
    RemoteCache cache;
    auto problems = Check(probe, { { "p", "http://h/old" } },
                          Redirects(RemoteSettings::Redirects::Error), &cache);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(problems[0].bAdvisory);
    EXPECT_EQ(problems[0].sFinal, "http://u:***@h/new");
    // Without the option nothing is said, and the cache is written as before it came.
    RemoteCache plain;
    EXPECT_TRUE(Check(probe, { { "p", "http://h/old" } }, Quick(), &plain).empty());
    EXPECT_EQ(plain.Text(), "linzor-report remote cache 1\n1000\thttp://h/old\tfine\t200\n");
    // A cached run gives the same finding without asking; an entry that does not know its
    // redirects is asked again.
    const size_t nAsked = probe.asked.size();
    EXPECT_EQ(Check(probe, { { "p", "http://h/old" } }, Redirects(RemoteSettings::Redirects::Error),
                    &cache),
              problems);
    EXPECT_EQ(probe.asked.size(), nAsked);
    EXPECT_EQ(Check(probe, { { "p", "http://h/old" } }, Redirects(RemoteSettings::Redirects::Error),
                    &plain),
              problems);
    // Two more requests, the old URL and the one it leads to, because the plain entry was written
    // without noting redirects and so cannot answer this run.
    EXPECT_EQ(probe.asked.size(), nAsked + 2);
}

TEST(RemoteCheck, HttpUrlsWhoseHttpsFormAnswersFineAreFindings)
{
    FakeProbe probe;
    probe.Script("https://h/gone", HttpMethod::Head, { Status(404) });
    probe.Script("http://h/broken", HttpMethod::Head, { Status(404) });
    probe.Script("https://other:8443/", HttpMethod::Head, { Failed(HttpFailure::Tls) });
    RemoteSettings settings = Quick();
    settings.bRequireHttps = true;
    const auto problems = Check(probe,
                                { { "p", "http://h/a" },
                                  { "p", "http://h:80/a#x" },
                                  { "p", "https://h/a" },
                                  { "p", "http://h/gone" },
                                  { "p", "http://h/broken" },
                                  { "p", "http://other:8443/" } },
                                settings);
    CheckProblem plain = Problem("p", "http://h/a", "http://h/a", ProblemKind::RemoteInsecure);
    plain.sFinal = "https://h/a";
    CheckProblem port = plain;
    port.sTarget = "http://h:80/a#x";
    port.sPath = "http://h:80/a";
    CheckProblem broken
        = Problem("p", "http://h/broken", "http://h/broken", ProblemKind::RemoteBroken);
    broken.nStatus = 404;
    // One place can give two problems: the http URL is broken and its https form answers fine. The
    // second carries the final URL and no status.
    CheckProblem brokenToo = broken;
    brokenToo.kind = ProblemKind::RemoteInsecure;
    brokenToo.nStatus = 0;
    brokenToo.sFinal = "https://h/broken";
    EXPECT_EQ(problems, (std::vector<CheckProblem> { plain, port, broken, brokenToo }));
    // The https form asked once, however many spellings lead to it and whether a page names it.
    EXPECT_EQ(std::count(probe.asked.begin(), probe.asked.end(),
                         std::make_pair(std::string("HEAD "), std::string("https://h/a"))),
              1);
    // Six URLs named ("http://h:80/a" reads as one of its own here), three https forms more.
    EXPECT_EQ(probe.asked.size(), 9u);
}

TEST(RemoteCheck, RobotsTxtIsFetchedOncePerServerAndObeyed)
{
    auto robots = [](int nStatus, std::string sBody) {
        HttpAnswer a = Status(nStatus, "text/plain", std::move(sBody));
        return a;
    };
    FakeProbe probe;
    // Four servers cover the cases: rules that are obeyed, a 503 that excludes the whole server, a
    // 404 that excludes nothing, and a redirect whose target's rules then hold for "moved".
    probe.Script("http://h/robots.txt", HttpMethod::Get,
                 { robots(200, "User-agent: *\nDisallow: /private\n") });
    probe.Script("http://down/robots.txt", HttpMethod::Get, { robots(503, {}) });
    probe.Script("http://none/robots.txt", HttpMethod::Get, { robots(404, {}) });
    probe.Script("http://moved/robots.txt", HttpMethod::Get, { Moved(301, "http://h/robots.txt") });
    // "/open" is allowed and is asked; only its redirect leads to an excluded path, so the rules
    // have to be applied to each hop too.
    probe.Script("http://h/open", HttpMethod::Head, { Moved(302, "http://h/private/x") });
    RemoteSettings settings = Quick();
    settings.bRobots = true;
    settings.nHostConnections = 1;
    RemoteCache cache;
    const std::vector<std::pair<std::string, std::string>> places
        = { { "p", "http://h/a" },       { "p", "http://h/private/b" },
            { "p", "http://h/open" },    { "p", "http://down/a" },
            { "p", "http://none/a" },    { "p", "http://moved/private" },
            { "p", "http://moved/fine" } };
    auto problems = Check(probe, places, settings, &cache);
    std::vector<std::pair<std::string, std::string>> got;
    for (const CheckProblem& p : problems) {
        EXPECT_EQ(p.kind, ProblemKind::RemoteNotChecked) << p.sTarget;
        got.emplace_back(p.sTarget, p.sReason);
    }
    const decltype(got) expected = {
        { "http://h/private/b", "durch robots.txt ausgeschlossen" },
        // A redirect to what the file excludes is not followed either.
        { "http://h/open", "durch robots.txt ausgeschlossen" },
        { "http://down/a", "durch robots.txt ausgeschlossen (robots.txt: Status 503)" },
        { "http://moved/private", "durch robots.txt ausgeschlossen" },
    };
    EXPECT_EQ(got, expected);
    auto asked = [&](const std::string& sUrl) {
        return std::count_if(probe.asked.begin(), probe.asked.end(),
                             [&](const auto& a) { return a.second == sUrl; });
    };
    EXPECT_EQ(asked("http://h/robots.txt"), 2); // its own, and where moved's leads
    EXPECT_EQ(asked("http://h/private/b"), 0);
    EXPECT_EQ(asked("http://h/private/x"), 0);
    EXPECT_EQ(asked("http://down/a"), 0);
    EXPECT_EQ(asked("http://none/a"), 1);
    EXPECT_EQ(asked("http://moved/fine"), 1);
    // The files that answered are kept; the one of a failing server is not.
    const std::string sText = cache.Text();
    // The kept entry has the status and the rule, with "-" before the excluded path. This is
    // enough to obey the file later without fetching it.
    EXPECT_NE(sText.find("\thttp://h/robots.txt\trobots\t200\t-/private\n"), std::string::npos);
    EXPECT_NE(sText.find("\thttp://none/robots.txt\trobots\t404\n"), std::string::npos);
    EXPECT_EQ(sText.find("http://down/robots.txt"), std::string::npos);
    // From the cache, nothing of the kept servers is fetched again.
    probe.asked.clear();
    // New paths on the kept servers, so no outcome of a URL can come from the cache and the
    // answers rest on the kept robots.txt entries. Only the allowed URL is asked.
    problems = Check(probe, { { "p", "http://h/private/c" }, { "p", "http://none/b" } }, settings,
                     &cache);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].sTarget, "http://h/private/c");
    const decltype(probe.asked) askedAgain = { { "HEAD ", "http://none/b" } };
    EXPECT_EQ(probe.asked, askedAgain);
}

TEST(RemoteCheck, TheListingHasEveryDistinctUrlOnce)
{
    FakeProbe probe;
    probe.Script("http://h/gone", HttpMethod::Head, { Status(404) });
    probe.Script("http://h/old", HttpMethod::Head, { Moved(308, "http://h/new") });
    RemoteSettings settings = Quick();
    // Noting redirects without making them findings is enough to fill the final column of the
    // listing.
    settings.bNoteRedirects = true;
    settings.bRequireHttps = true;
    RemoteCheck check;
    // Five places but four distinct URLs, since the second is another spelling of the first. "bad"
    // has no scheme, so ParseUrl refuses it; it still gets a row, but no https form.
    for (const char* sUrl :
         { "http://h/gone", "http://H/gone#x", "http://h/old", "http://u:pw@h/a", "bad" })
        check.Add({ "p", 1, 1, sUrl, sUrl });
    check.Run(probe, settings, nullptr, 1000, [](const CheckProblem&) {});
    platform::StringSink sink;
    ASSERT_TRUE(check.List(sink));
    // The https forms follow the URLs named, in the same order. Their hosts are unscripted for
    // https, so they answer 200, even the form of the broken URL. The last "bad" is the parser's
    // error text, not the URL.
    EXPECT_EQ(sink.Text(),
              "url,result,status,final,reason\r\n"
              "http://h/gone,broken,404,,\r\n"
              "http://h/old,fine,200,http://h/new,\r\n"
              "http://u:***@h/a,fine,200,,\r\n"
              "bad,unreachable,,,URL ungültig: bad\r\n"
              "https://h/gone,fine,200,,\r\n"
              "https://h/old,fine,200,,\r\n"
              "https://u:***@h/a,fine,200,,\r\n");
}
