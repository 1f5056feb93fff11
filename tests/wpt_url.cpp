// Runs url::Parse on the URL test data of the web-platform-tests (see SOURCE.md beside the
// data) and compares what it makes of each case with what the data expects:
//
//   urltestdata.json      each input, against its base when it has one: failure, or every part
//                         the case gives (href, protocol, username, password, host, hostname,
//                         port, pathname, search, hash, origin, and searchParams, the query as
//                         form data written out again)
//   toascii.json          "https://" INPUT "/x": failure, or the host in ASCII
//   percent-encoding.json "https://doesnotmatter.invalid/?" INPUT "#" INPUT: the query and
//                         fragment percent-encoded as UTF-8 (the other encodings are not ours)
//
// Prints each case not passed, its texts written as JSON strings in ASCII so that controls and
// invisible code points show, then one closing line "N passed, M failed".
//
//   wpt_url [--known FILE] DATA_FILE...
//
// With --known, FILE lists the cases expected to fail, one per line as the failures name them
// ("FILE_NAME: INPUT" or "FILE_NAME: INPUT against BASE"); text after " -- " is the reason, and
// lines starting with "#" are comments. The exit status is 0 when every failure is listed there
// (a listed case that passes is only noted); without --known, when all pass.

#include "url/PercentEncoding.h"
#include "url/Url.h"
#include "url/Utf8Repair.h"

#include "tests/KnownFailures.h"
#include "text/PercentDecoding.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Json = nlohmann::json;

namespace {

std::string Quoted(const std::string& s)
{
    return Json(s).dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string BaseName(const std::string& s)
{
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The query read as form data and written out again, as a script's searchParams shows it:
// "+" is a space, escapes are decoded (invalid UTF-8 read as U+FFFD), and each name and value
// is encoded anew.
std::string SearchParams(const url::Url& u)
{
    const std::string sQuery = u.Parts().query.value_or("");
    std::string sOut;
    size_t nStart = 0;
    while (nStart <= sQuery.size()) {
        size_t nEnd = sQuery.find('&', nStart);
        if (nEnd == std::string::npos)
            nEnd = sQuery.size();
        std::string sPair = sQuery.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (sPair.empty())
            continue;
        for (char& c : sPair)
            if (c == '+')
                c = ' ';
        const size_t nEquals = sPair.find('=');
        const std::string sName = sPair.substr(0, nEquals);
        const std::string sValue = nEquals == std::string::npos ? "" : sPair.substr(nEquals + 1);
        auto decoded = [](const std::string& s) {
            return url::WithInvalidUtf8Replaced(text::PercentDecode(s));
        };
        if (!sOut.empty())
            sOut += '&';
        url::AppendPercentEncoded(sOut, decoded(sName), url::EncodeSet::FormUrlencoded);
        sOut += '=';
        url::AppendPercentEncoded(sOut, decoded(sValue), url::EncodeSet::FormUrlencoded);
    }
    return sOut;
}

struct Run
{
    std::set<std::string> known;
    std::set<std::string> failed;
    size_t nPassed = 0;
    size_t nFailed = 0;

    // Records the outcome of one case; sWhy is empty when it passed.
    void Record(const std::string& sCase, const std::string& sWhy)
    {
        if (sWhy.empty()) {
            ++nPassed;
            if (known.count(sCase))
                std::cout << "PASSED, though listed as a known failure: " << sCase << "\n";
            return;
        }
        ++nFailed;
        failed.insert(sCase);
        std::cout << "FAILED " << sCase << (known.count(sCase) ? " (known)" : "") << "\n" << sWhy;
    }
};

std::string Compare(const char* pPart, const std::string& sExpected, const std::string& sGot)
{
    if (sExpected == sGot)
        return {};
    return std::string("  ") + pPart + ": expected " + Quoted(sExpected) + ", got " + Quoted(sGot)
        + "\n";
}

std::string Outcome(const std::optional<url::Url>& u)
{
    return u ? "got " + Quoted(u->Href()) : std::string("got failure");
}

void RunUrlTestData(const Json& cases, const std::string& sFile, Run& run)
{
    for (const Json& c : cases) {
        if (!c.is_object())
            continue;
        const std::string sInput = c["input"].get<std::string>();
        const bool bHasBase = !c["base"].is_null();
        const std::string sBase = bHasBase ? c["base"].get<std::string>() : "";
        const std::string sCase
            = sFile + ": " + Quoted(sInput) + (bHasBase ? " against " + Quoted(sBase) : "");
        std::optional<url::Url> base;
        std::optional<url::Url> u;
        if (bHasBase)
            base = url::Parse(sBase);
        if (!bHasBase || base)
            u = url::Parse(sInput, base ? &*base : nullptr);
        if (c.value("failure", false)) {
            run.Record(sCase, u ? "  expected failure, " + Outcome(u) + "\n" : "");
            continue;
        }
        if (!u) {
            run.Record(sCase,
                       "  expected " + Quoted(c["href"].get<std::string>())
                           + (bHasBase && !base ? ", the base failed" : ", got failure") + "\n");
            continue;
        }
        std::string sWhy;
        auto part = [&](const char* pName, const std::string& sGot) {
            if (c.contains(pName))
                sWhy += Compare(pName, c[pName].get<std::string>(), sGot);
        };
        part("href", u->Href());
        part("protocol", u->Protocol());
        part("username", u->Username());
        part("password", u->Password());
        part("host", u->Host());
        part("hostname", u->Hostname());
        part("port", u->Port());
        part("pathname", u->Pathname());
        part("search", u->Search());
        part("hash", u->Hash());
        part("origin", u->Origin());
        part("searchParams", SearchParams(*u));
        run.Record(sCase, sWhy);
    }
}

void RunToAscii(const Json& cases, const std::string& sFile, Run& run)
{
    for (const Json& c : cases) {
        if (!c.is_object())
            continue;
        const std::string sInput = c["input"].get<std::string>();
        const std::string sCase = sFile + ": " + Quoted(sInput);
        const std::optional<url::Url> u = url::Parse("https://" + sInput + "/x");
        if (c["output"].is_null()) {
            run.Record(sCase, u ? "  expected failure, " + Outcome(u) + "\n" : "");
            continue;
        }
        const std::string sOutput = c["output"].get<std::string>();
        if (!u) {
            run.Record(sCase, "  expected host " + Quoted(sOutput) + ", got failure\n");
            continue;
        }
        run.Record(sCase,
                   Compare("host", sOutput, u->Host()) + Compare("hostname", sOutput, u->Hostname())
                       + Compare("pathname", "/x", u->Pathname())
                       + Compare("href", "https://" + sOutput + "/x", u->Href()));
    }
}

void RunPercentEncoding(const Json& cases, const std::string& sFile, Run& run)
{
    for (const Json& c : cases) {
        if (!c.is_object() || !c["output"].contains("utf-8"))
            continue;
        const std::string sInput = c["input"].get<std::string>();
        const std::string sCase = sFile + ": " + Quoted(sInput);
        const std::string sOutput = c["output"]["utf-8"].get<std::string>();
        const std::optional<url::Url> u
            = url::Parse("https://doesnotmatter.invalid/?" + sInput + "#" + sInput);
        if (!u) {
            run.Record(sCase, "  got failure\n");
            continue;
        }
        run.Record(sCase,
                   Compare("search", "?" + sOutput, u->Search())
                       + Compare("hash", "#" + sOutput, u->Hash()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    Run run;
    bool bKnown = false;
    int nFirst = 1;
    if (!testing_support::ReadKnownFailures(argc, argv, run.known, bKnown, nFirst))
        return 2;
    if (nFirst >= argc) {
        std::cerr << "usage: wpt_url [--known FILE] DATA_FILE...\n";
        return 2;
    }
    for (int a = nFirst; a < argc; ++a) {
        std::ifstream file(argv[a]);
        std::stringstream content;
        content << file.rdbuf();
        Json cases;
        try {
            cases = Json::parse(content.str());
        } catch (const std::exception& e) {
            std::cerr << argv[a] << ": not JSON: " << e.what() << "\n";
            return 2;
        }
        const std::string sFile = BaseName(argv[a]);
        if (sFile == "urltestdata.json") {
            RunUrlTestData(cases, sFile, run);
        } else if (sFile == "toascii.json") {
            RunToAscii(cases, sFile, run);
        } else if (sFile == "percent-encoding.json") {
            RunPercentEncoding(cases, sFile, run);
        } else {
            std::cerr << argv[a] << ": not one of urltestdata.json, toascii.json and "
                      << "percent-encoding.json\n";
            return 2;
        }
    }
    std::cout << run.nPassed << " passed, " << run.nFailed << " failed\n";
    if (!bKnown)
        return run.nFailed == 0 ? 0 : 1;
    for (const std::string& sCase : run.failed)
        if (!run.known.count(sCase))
            return 1;
    return 0;
}
