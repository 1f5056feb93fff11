/*
 * Checks, without any network, which targets become URLs to ask for and how the command line of
 * the remote check is read. Most tests run a table of rows through one function: RemoteUrlOf, or
 * ParseReportOptions with the exact German message for each refused command line. The option tests
 * then parse an accepted command line into fresh options and look at the values field by field.
 * RemoteRuleKinds is checked on options parsed this way.
 */
#include "cli/RemoteLinks.h"

#include "cli/ReportOptions.h"

#include <gtest/gtest.h>

TEST(RemoteUrlOf, AbsoluteHttpAndHttpsOnlyAskedAsABrowserWould)
{
    struct Case
    {
        const char* target;
        std::optional<std::string> url;
    } cases[] = {
        { "http://h/a", "http://h/a" },
        { "HTTPS://h/a?q=1#f", "HTTPS://h/a?q=1#f" },
        { "  http://h/a\n", "http://h/a" },
        { "\"http://h/style.css\"", "http://h/style.css" },
        { "http://h/a b", "http://h/a%20b" },
        { "http://h/\xc3\xa4#\xc3\xa4", "http://h/%C3%A4#%C3%A4" },
        { "http://h/a\tb\nc", "http://h/abc" },
        { "http://b\xc3\xbc\x63her.example/", "http://b\xc3\xbc\x63her.example/" }, // host as is
        { "//h/a", std::nullopt },
        { "/a", std::nullopt },
        { "a.html", std::nullopt },
        { "ftp://h/a", std::nullopt },
        { "mailto:a@h", std::nullopt },
        { "http:h/a", std::nullopt },
        { "httpx://h/", std::nullopt },
        { "", std::nullopt },
    };
    // Optionals are compared whole: a row with nullopt passes only when no URL comes back, not
    // when an empty one does.
    for (const Case& c : cases)
        EXPECT_EQ(RemoteUrlOf(c.target), c.url) << c.target;
}

// The timeout rows stand on both sides of the limits: 0.0001 is less than the smallest step of a
// millisecond, 3600.001 is one millisecond too much. "1.", ".5" and "1e3" are refused for their
// form, though their values would fit: a point needs digits on both sides, and exponents are not
// read.
TEST(ReportOptions, TheRemoteOptions)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error; // nullptr: read
    } cases[] = {
        { { "--check", "--remote", "p.html" }, nullptr },
        { { "--check", "--remote", "--host-concurrency", "1", "--max-concurrency", "1000",
            "--timeout", "0.25", "--accept", "200..399", "--cache", "c", "--max-cache-age", "0",
            "--cacert", "ca.pem", "p.html" },
          nullptr },
        { { "--remote", "p.html" }, "--remote gilt nur mit --check" },
        { { "--check", "--timeout", "1", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
        { { "--check", "--remote", "--host-concurrency", "0", "p.html" },
          "--host-concurrency braucht eine Zahl von 1 bis 1000, nicht 0" },
        { { "--check", "--remote", "--max-concurrency", "x", "p.html" },
          "--max-concurrency braucht eine Zahl von 1 bis 1000, nicht x" },
        { { "--check", "--remote", "--timeout", "0", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht 0" },
        { { "--check", "--remote", "--timeout", "3600.001", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht 3600.001" },
        { { "--check", "--remote", "--timeout", "0.0001", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht 0.0001" },
        { { "--check", "--remote", "--timeout", "1.", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht 1." },
        { { "--check", "--remote", "--timeout", ".5", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht .5" },
        { { "--check", "--remote", "--timeout", "1e3", "p.html" },
          "--timeout braucht Sekunden von 0.001 bis 3600, nicht 1e3" },
        { { "--check", "--remote", "--accept", "2xx", "p.html" },
          "--accept braucht Status wie 200..299,403, nicht 2xx" },
        { { "--check", "--remote", "--cache", "", "p.html" }, "--cache braucht einen Dateinamen" },
        { { "--check", "--remote", "--max-cache-age", "-1", "p.html" },
          "--max-cache-age braucht Sekunden ab 0, nicht -1" },
        { { "--check", "--remote", "--timeout", "1", "--timeout", "2", "p.html" },
          "--timeout ist nur einmal erlaubt" },
    };
    // Each row gets its own options and error text, so that nothing read from one row can make the
    // next one pass.
    for (const Case& c : cases) {
        ReportOptions options;
        std::string sError;
        const ParseResult result = ParseReportOptions(c.args, options, sError);
        if (!c.error) {
            // The message uses args[2], so an accepted row needs at least three arguments.
            EXPECT_EQ(result, ParseResult::Run) << c.args[2] << ": " << sError;
            EXPECT_TRUE(options.bRemote);
        } else {
            EXPECT_EQ(result, ParseResult::Usage) << c.error;
            // The whole text is compared, so a reworded message or a changed limit in
            // ParseReportOptions has to be changed here too.
            EXPECT_EQ(sError, c.error);
        }
    }
    ReportOptions options;
    std::string sError;
    // Row 1 is picked by its index: a row put before it would break the checks below. ASSERT stops
    // the test here, as the fields mean nothing after a failed parse.
    ASSERT_EQ(ParseReportOptions(cases[1].args, options, sError), ParseResult::Run);
    EXPECT_EQ(options.nHostConcurrency, 1u);
    EXPECT_EQ(options.nMaxConcurrency, 1000u);
    // Seconds on the command line, milliseconds in the options: 0.25 becomes 250.
    EXPECT_EQ(options.nTimeoutMs, 250);
    // 301 lies within the 200..399 given to --accept.
    EXPECT_TRUE(options.accepted.Accepts(301));
    EXPECT_EQ(options.sCache, "c");
    // Zero is a valid age; the table refuses -1.
    EXPECT_EQ(options.nMaxCacheAgeSeconds, 0);
    EXPECT_EQ(options.sCaCert, "ca.pem");
}

// The header rows each break one part of [RECHNER=]NAME:WERT: a blank in the name, no colon, a
// line break in the value, and an empty host before the "=". The line break matters most, since
// what follows it would go out as a header line of its own. "Accept:" with an empty value is
// accepted.
TEST(ReportOptions, TheRemoteChecksLimitsRetriesAndHeaders)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* error; // nullptr: read
    } cases[] = {
        { { "--check", "--remote", "--max-time", "0.5", "--rate", "3", "--retry-errors", "2",
            "--header", "X-Token: a:b", "--header", "Accept:", "--user-agent", "probe/1",
            "--header", "*.example.org=X-B: c=d", "--insecure", "p.html" },
          nullptr },
        { { "--check", "--max-time", "5", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
        { { "--check", "--insecure", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
        { { "--check", "--remote", "--max-time", "0", "p.html" },
          "--max-time braucht Sekunden von 0.001 bis 604800, nicht 0" },
        { { "--check", "--remote", "--max-time", "1", "--max-time", "2", "p.html" },
          "--max-time ist nur einmal erlaubt" },
        { { "--check", "--remote", "--rate", "0", "p.html" },
          "--rate braucht eine Zahl von 1 bis 1000, nicht 0" },
        { { "--check", "--remote", "--retry-errors", "11", "p.html" },
          "--retry-errors braucht eine Zahl von 0 bis 10, nicht 11" },
        { { "--check", "--remote", "--header", "X Y: 1", "p.html" },
          "--header braucht [RECHNER=]NAME:WERT (NAME ohne Leerzeichen, WERT ohne Steuerzeichen), "
          "nicht "
          "X Y: 1" },
        { { "--check", "--remote", "--header", "X-A", "p.html" },
          "--header braucht [RECHNER=]NAME:WERT (NAME ohne Leerzeichen, WERT ohne Steuerzeichen), "
          "nicht "
          "X-A" },
        { { "--check", "--remote", "--header", "X-A: 1\r\nHost: h", "p.html" },
          "--header braucht [RECHNER=]NAME:WERT (NAME ohne Leerzeichen, WERT ohne Steuerzeichen), "
          "nicht "
          "X-A: 1\r\nHost: h" },
        { { "--check", "--remote", "--header", "=X-A: 1", "p.html" },
          "--header braucht [RECHNER=]NAME:WERT (NAME ohne Leerzeichen, WERT ohne "
          "Steuerzeichen), nicht =X-A: 1" },
        { { "--check", "--remote", "--user-agent", "", "p.html" },
          "--user-agent braucht einen Text ohne Steuerzeichen" },
    };
    for (const Case& c : cases) {
        ReportOptions options;
        std::string sError;
        const ParseResult result = ParseReportOptions(c.args, options, sError);
        if (!c.error) {
            EXPECT_EQ(result, ParseResult::Run) << sError;
        } else {
            EXPECT_EQ(result, ParseResult::Usage) << c.error;
            EXPECT_EQ(sError, c.error);
        }
    }
    ReportOptions options;
    std::string sError;
    // Row 0 is the only accepted one and has to stay first.
    ASSERT_EQ(ParseReportOptions(cases[0].args, options, sError), ParseResult::Run);
    // Half a second is 500 ms; the upper limit in the table, 604800 s, is seven days.
    EXPECT_EQ(options.nMaxTimeMs, 500);
    EXPECT_EQ(options.nRatePerServer, 3u);
    EXPECT_EQ(options.nRetryErrors, 2u);
    // --header may be repeated, unlike --max-time, and the order given is kept. The third header
    // names a host pattern, so it is missing here and appears in hostHeaders instead.
    EXPECT_EQ(options.headers, (std::vector<std::string> { "X-Token: a:b", "Accept:" }));
    // A "=" after the first ":" is the value's: only one before it ends a host pattern.
    EXPECT_EQ(
        options.hostHeaders,
        (std::vector<std::pair<std::string, std::string>> { { "*.example.org", "X-B: c=d" } }));
    EXPECT_EQ(options.sUserAgent, "probe/1");
    EXPECT_TRUE(options.bInsecure);
    ReportOptions defaults;
    ASSERT_EQ(ParseReportOptions({ "--check", "--remote", "p.html" }, defaults, sError),
              ParseResult::Run);
    // Without --max-time the limit is 600000 ms, which is ten minutes.
    EXPECT_EQ(defaults.nMaxTimeMs, 600000);
    EXPECT_FALSE(defaults.bInsecure);
}

// The last three rows leave out --remote: each option that belongs to the remote check is then
// refused with the same message, whichever it is.
TEST(ReportOptions, WhatTheRemoteCheckLooksForBesidesAndItsListing)
{
    const std::pair<std::vector<std::string>, const char*> wrong[] = {
        { { "--check", "--remote", "--redirects", "sometimes", "p.html" },
          "--redirects braucht ok, warn oder error, nicht sometimes" },
        { { "--check", "--remote", "--redirects", "warn", "--redirects", "ok", "p.html" },
          "--redirects ist nur einmal erlaubt" },
        { { "--check", "--remote", "--list-remote", "", "p.html" },
          "--list-remote braucht einen Dateinamen" },
        { { "--check", "--robots", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
        { { "--check", "--require-https", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
        { { "--check", "--list-remote", "l.csv", "p.html" },
          "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote" },
    };
    // Every row here is a refused one, so there is no null message to tell apart as in the tables
    // above.
    for (const auto& [args, sExpected] : wrong) {
        ReportOptions options;
        std::string sError;
        EXPECT_EQ(ParseReportOptions(args, options, sError), ParseResult::Usage) << sExpected;
        EXPECT_EQ(sError, sExpected);
    }
    ReportOptions options;
    std::string sError;
    ASSERT_EQ(ParseReportOptions({ "--check", "--remote", "--redirects", "error", "--robots",
                                   "--require-https", "--list-remote", "l.csv", "p.html" },
                                 options, sError),
              ParseResult::Run)
        << sError;
    EXPECT_EQ(options.redirects, ReportOptions::Redirects::Error);
    // Both flags have to be set; the check fails if either is missing.
    EXPECT_TRUE(options.bRobots && options.bRequireHttps);
    EXPECT_EQ(options.sListRemote, "l.csv");
    // The order counts in this comparison: RemoteRuleKinds puts the redirect kind before the
    // insecure one.
    EXPECT_EQ(
        RemoteRuleKinds(options),
        (std::vector<ProblemKind> { ProblemKind::RemoteRedirect, ProblemKind::RemoteInsecure }));
    // A fresh object, as the one above already holds error, --robots and --require-https.
    ReportOptions defaults;
    ASSERT_EQ(ParseReportOptions({ "--check", "--remote", "p.html" }, defaults, sError),
              ParseResult::Run);
    EXPECT_EQ(defaults.redirects, ReportOptions::Redirects::Ok);
    // Fails if either flag is on by default.
    EXPECT_FALSE(defaults.bRobots || defaults.bRequireHttps);
    // With redirects ok and https not required, no kinds are added to those of the broken links.
    EXPECT_TRUE(RemoteRuleKinds(defaults).empty());
}
