// The forms for people: hostile text stays text in HTML and Markdown, the links to pages lead
// where they should and nowhere else, the page's own code is what its policy allows, the charts
// show the right targets, and both forms stay within their sizes.

#include "check/ProblemStream.h"
#include "forms/HtmlDocument.h"
#include "forms/HtmlPageWriter.h"
#include "forms/HtmlProblemWriter.h"
#include "forms/HtmlText.h"
#include "forms/MarkdownText.h"
#include "forms/MarkdownWriters.h"
#include "forms/SummaryFacts.h"
#include "inventory/LargestPages.h"
#include "inventory/PageSummary.h"
#include "platform/ByteSink.h"
#include "text/Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

size_t Occurrences(const std::string& s, std::string_view sPart)
{
    size_t n = 0;
    for (size_t i = s.find(sPart); i != std::string::npos; i = s.find(sPart, i + 1))
        ++n;
    return n;
}

// Targets that would be markup, script, a link or a control if they were written as they are.
const char* const kHostile[] = {
    "</script><script>alert(1)</script>",
    "<img src=x onerror=alert(1)>",
    "javascript:alert(document.domain)",
    "x\" onmouseover=\"alert(1)",
    "x' autofocus onfocus='alert(1)",
    "\033]0;title\a\r\n<b>",
    "\xE2\x80\xAEgnp.exe",
    "bad\xFF\xC0 utf-8",
    "</style><style>*{display:none}</style>",
    "<!-- ]]> -->",
};

TEST(HtmlText, WritesHostileTextAsText)
{
    const struct
    {
        std::string sText;
        const char* sHtml;
    } cases[] = {
        { "</script>", "&lt;/script&gt;" },
        { "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)&gt;" },
        { "a\"b'c&d", "a&quot;b&#39;c&amp;d" },
        { "\033[31m\t\n\x7F", "\\033[31m\\011\\012\\177" },
        { "\xFF\xC3", "\\377\\303" }, // not UTF-8, and a sequence cut short
        { "\xC2\x85", "\\302\\205" }, // a C1 control
        { "\xE2\x80\xAE"
          "abc",
          "\\342\\200\\256abc" }, // the text turned around
        { "\xE2\x80\xA8", "\\342\\200\\250" }, // a line separator
        { "Größe €", "Größe €" },
    };
    for (const auto& c : cases) {
        std::string s;
        AppendHtmlText(s, c.sText);
        EXPECT_EQ(s, c.sHtml) << c.sText;
    }
    std::string sCut;
    AppendHtmlTextCut(sCut, "aä<b", 2); // "ä" does not fit in 2 bytes after "a"
    EXPECT_EQ(sCut, "a…");
}

TEST(HtmlText, LinksToFilesAreRelativePathsWithoutSchemeOrHost)
{
    const struct
    {
        const char *sPath, *sReport, *sCurrent, *sLink;
    } cases[] = {
        { "site/a.html", "/w", "/w", "./site/a.html" },
        { "site/a.html", "/w/out", "/w", "./../site/a.html" },
        { "./site/../b.html", "/w", "/w", "./b.html" },
        { "/srv/site/a.html", "/home/u/r", "/w", "./../../../srv/site/a.html" },
        { "javascript:alert(1)", "/w", "/w", "./javascript%3Aalert%281%29" },
        { "a b#c?d%.html", "/w", "/w", "./a%20b%23c%3Fd%25.html" },
        { "\"><script>", "/w", "/w", "./%22%3E%3Cscript%3E" },
        { "//evil.example/x", "", "/w", "/evil.example/x" }, // no folder to start from
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileLink(c.sPath, c.sReport, c.sCurrent), c.sLink) << c.sPath;
}

TEST(MarkdownText, CannotEndTheCellOrStartMarkup)
{
    const struct
    {
        std::string sText;
        const char* sMarkdown;
    } cases[] = {
        { "a|b", "a\\|b" },
        { "<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert(1)\\>" },
        { "*em* _u_ `code` [l](javascript:x) ![i](y)",
          "\\*em\\* \\_u\\_ \\`code\\` \\[l\\](javascript\\:x) \\!\\[i\\](y)" },
        { "&amp; ~~s~~ $x$ a@b.c \\", "&amp;amp; \\~\\~s\\~\\~ \\$x\\$ a\\@b.c \\\\" },
        { "\n| x |\r", "\\\\012\\| x \\|\\\\015" },
        { "\xFF", "\\\\377" },
        { "Größe", "Größe" },
    };
    for (const auto& c : cases) {
        std::string s;
        AppendMarkdownText(s, c.sText);
        EXPECT_EQ(s, c.sMarkdown) << c.sText;
    }
}

Findings PageNaming(std::vector<std::pair<std::string, int64_t>> links)
{
    std::sort(links.begin(), links.end());
    Findings f;
    f.sFile = "site/<b>page\".html";
    f.outcome = PageOutcome::Scanned;
    f.nLength = 1234;
    for (const auto& [sTarget, nCount] : links)
        f.links.push_back({ sTarget, nCount });
    return f;
}

ReportContext Context(bool bCheck = false, bool bSummary = true)
{
    return { "/w", "/w", bCheck, bSummary, {} };
}

std::string HtmlSummaryOf(const Findings& findings, const ReportContext& context = Context())
{
    PageSummary summary(findings);
    platform::StringSink sink;
    EXPECT_TRUE(HtmlPageWriter(context).WriteInventory(summary, sink).ok());
    return sink.Text();
}

// The text between the first sOpen after sFrom and the next sClose.
std::string Between(const std::string& s, std::string_view sOpen, std::string_view sClose)
{
    const size_t i = s.find(sOpen);
    if (i == std::string::npos)
        return {};
    const size_t j = s.find(sClose, i + sOpen.size());
    return s.substr(i + sOpen.size(), j - i - sOpen.size());
}

// The page's own style sheet and script are the only ones, and its policy names both by their
// hashes and lets nothing else load: no hostile target adds an element or an attribute.
TEST(HtmlPageWriter, HostileTargetsAddNoMarkupAndThePolicyNamesThePagesOwnCode)
{
    std::vector<std::pair<std::string, int64_t>> links;
    for (const char* s : kHostile)
        links.emplace_back(s, 1);
    const std::string sPage = HtmlSummaryOf(PageNaming(links));
    EXPECT_TRUE(sPage.starts_with("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset"));
    EXPECT_TRUE(sPage.ends_with("</html>\n"));
    EXPECT_EQ(Occurrences(sPage, "<script"), 1u);
    EXPECT_EQ(Occurrences(sPage, "<style"), 1u);
    EXPECT_EQ(Occurrences(sPage, "<img"), 0u);
    EXPECT_EQ(Occurrences(sPage, "<b>"), 0u);
    EXPECT_EQ(Occurrences(sPage, "<!--"), 0u);
    EXPECT_EQ(Occurrences(sPage, "onerror=alert(1)&gt;"), 2u); // in the chart and the table
    EXPECT_EQ(sPage.find('\033'), std::string::npos);
    EXPECT_EQ(sPage.find('\xFF'), std::string::npos);
    const std::string sPolicy = HtmlContentPolicy();
    EXPECT_NE(sPage.find("content=\"" + sPolicy + "\""), std::string::npos);
    EXPECT_TRUE(sPolicy.starts_with("default-src 'none'; "));
    const std::string sStyle = Between(sPage, "<style>", "</style>");
    const std::string sScript = Between(sPage, "<script>", "</script>");
    EXPECT_NE(sPolicy.find("style-src 'sha256-" + text::Sha256Base64(sStyle) + "'"),
              std::string::npos);
    EXPECT_NE(sPolicy.find("script-src 'sha256-" + text::Sha256Base64(sScript) + "'"),
              std::string::npos);
    // The page's link is relative, its name text.
    EXPECT_NE(sPage.find("<a href=\"./site/%3Cb%3Epage%22.html\">site/&lt;b&gt;page&quot;.html"
                         "</a>"),
              std::string::npos);
}

TEST(HtmlPageWriter, TheChartShowsTheMostNamedFirstAndTheTableIsCutWithANote)
{
    // 60 000 targets: t00000 named once, ..., the 60 named most often by count 1000 + i.
    std::vector<std::pair<std::string, int64_t>> links;
    for (int i = 0; i < 60000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "t%05d.html", i);
        links.emplace_back(name, i % 1000 == 7 ? 1000 + i : 1);
    }
    const std::string sPage = HtmlSummaryOf(PageNaming(links));
    const std::string sChart
        = Between(sPage, "<table class=\"chart top sortable\" data-kind=\"link\">", "</table>");
    EXPECT_EQ(Occurrences(sChart, "<rect "), SummaryFacts::kTop);
    // The first bar is full; the most named first, the least named of them last.
    EXPECT_NE(sChart.find("<td class=\"t\">t59007.html</td><td class=\"bar\"><svg class=\"bar\" "
                          "viewBox=\"0 0 1000 10\" preserveAspectRatio=\"none\" "
                          "aria-hidden=\"true\"><rect width=\"1000\""),
              std::string::npos);
    EXPECT_LT(sChart.find("t59007.html"), sChart.find("t58007.html"));
    EXPECT_NE(sChart.find("t10007.html"), std::string::npos);
    EXPECT_EQ(sChart.find("t09007.html"), std::string::npos); // the 51st
    // The table: cut after its megabyte of rows, with what was left out and how to get all.
    const size_t nRows = Occurrences(
        Between(sPage, "class=\"targets sortable filter\"", "</table>"), "<tr><td class=\"n\">");
    EXPECT_GT(nRows, 1000u);
    EXPECT_LT(nRows, 60000u);
    EXPECT_NE(sPage.find("Gezeigt sind die ersten " + std::to_string(nRows) + " von 60000 Zielen; "
                         + std::to_string(60000 - nRows) + " sind ausgelassen"),
              std::string::npos);
    EXPECT_NE(sPage.find("<code>linzor-report --summary PFAD …</code>"), std::string::npos);
    EXPECT_LT(sPage.size(), HtmlPageWriter::kTableBytes + (size_t(100) << 10));
    // The totals.
    EXPECT_NE(sPage.find("<tr><td>Links - HREF</td><td class=\"n\">60000</td>"), std::string::npos);
}

TEST(SummaryFacts, PagesFallIntoBucketsOfPowersOfTwo)
{
    const struct
    {
        int64_t nPages;
        size_t nBucket;
    } cases[] = { { 1, 0 }, { 2, 1 }, { 3, 1 },        { 4, 2 },
                  { 7, 2 }, { 8, 3 }, { 1 << 20, 20 }, { INT64_MAX, SummaryFacts::kBuckets - 1 } };
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryFacts::BucketOf(c.nPages), c.nBucket) << c.nPages;
        const auto [nLow, nHigh] = SummaryFacts::BucketRange(c.nBucket);
        EXPECT_LE(nLow, c.nPages);
        EXPECT_GE(nHigh, c.nPages);
    }
}

TEST(LargestPages, KeepsTheLargestWhateverTheOrderTheyCome)
{
    std::vector<Findings> pages;
    for (int i = 0; i < 100; ++i) {
        Findings f = PageNaming({ { "a", 1 + i % 37 }, { "b", 1 } });
        f.sFile = "p"; // "p" + ... makes GCC 12 warn of an overlap
        f.sFile += std::to_string(i);
        pages.push_back(std::move(f));
    }
    std::vector<std::vector<PageWeight>> results;
    std::mt19937 random(7);
    for (int nRound = 0; nRound < 3; ++nRound) {
        std::shuffle(pages.begin(), pages.end(), random);
        LargestPageList list;
        for (const Findings& f : pages)
            list.Add(f);
        list.Add(Findings {}); // a page not scanned counts for nothing
        results.push_back(list.Largest());
    }
    ASSERT_EQ(results[0].size(), LargestPageList::kKept);
    EXPECT_EQ(results[0].front(), (PageWeight { "p36", 38, 1234 }));
    EXPECT_EQ(results[0][1], (PageWeight { "p73", 38, 1234 })); // of equal ones by path
    EXPECT_EQ(results[0].back().nReferences, 29); // two pages each of 38 down to 29
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

CheckProblem ProblemOf(std::string sPage, ProblemKind kind, std::string sTarget = "t.html")
{
    CheckProblem p;
    p.sPage = std::move(sPage);
    p.nLine = 2;
    p.nColumn = 5;
    p.sTarget = std::move(sTarget);
    p.sPath = "site/t.html";
    p.kind = kind;
    p.nStatus = 404;
    return p;
}

// What the check writes in writer's form for pieces of problems, as SiteCheck hands them on.
std::string CheckOutputOf(const ProblemWriter& writer,
                          const std::vector<std::vector<CheckProblem>>& pieces)
{
    ProblemStream stream(writer);
    std::string sOut;
    for (const std::vector<CheckProblem>& piece : pieces) {
        platform::StringSink sink;
        const CheckProblem* previous = nullptr;
        for (const CheckProblem& p : piece) {
            writer.ProblemAfter(p, previous, sink);
            previous = &p;
        }
        sOut += stream.Next(sink.Text());
    }
    return sOut + stream.Last();
}

TEST(HtmlProblemWriter, GroupsByPageAndGivesTheRemoteFindingsAndOrphansTablesOfTheirOwn)
{
    using K = ProblemKind;
    const std::vector<std::vector<CheckProblem>> pieces = {
        { ProblemOf("a.html", K::MissingFile), ProblemOf("a.html", K::MissingFragment, "#x") },
        { ProblemOf("b.html", K::MissingFile, kHostile[0]) },
        { ProblemOf("a.html", K::RemoteBroken, "http://h/"),
          ProblemOf("b.html", K::RemoteUnreachable, "http://g/") },
        { ProblemOf("o1.html", K::OrphanPage), ProblemOf("o2.html", K::OrphanPage) },
    };
    const HtmlProblemWriter writer(Context(true, false));
    const std::string sPage = CheckOutputOf(writer, pieces);
    EXPECT_TRUE(sPage.starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(sPage.ends_with("</html>\n"));
    EXPECT_EQ(Occurrences(sPage, "<script"), 1u);
    // a.html's two problems under one head; its remote finding under a head of its own later.
    EXPECT_EQ(Occurrences(sPage, "<tr class=\"g\"><th colspan=\"5\"><a href=\"./a.html\">"), 2u);
    EXPECT_EQ(Occurrences(sPage, "<tr class=\"g\"><th colspan=\"5\"><a href=\"./b.html\">"), 2u);
    EXPECT_EQ(Occurrences(sPage, "<tr class=\"p\""), 5u);
    EXPECT_EQ(Occurrences(sPage, "<h2>Entfernte Verweise</h2>"), 1u);
    EXPECT_EQ(Occurrences(sPage, "<h2>Verwaiste Seiten</h2>"), 1u);
    EXPECT_LT(sPage.find("Entfernte Verweise"), sPage.find("Verwaiste Seiten"));
    EXPECT_NE(sPage.find("<tr><td class=\"t\"><a href=\"./o2.html\">o2.html</a></td></tr>"),
              std::string::npos);
    EXPECT_NE(sPage.find("<td class=\"n\">2</td><td class=\"n\">5</td><td class=\"t\">&lt;/"
                         "script&gt;&lt;script&gt;alert(1)&lt;/script&gt;</td><td>Ziel fehlt</td>"
                         "<td class=\"t\">gesucht: site/t.html</td>"),
              std::string::npos);
    // The counts, each kind found, the largest bar full.
    const std::string sCounts = Between(sPage, "<table class=\"chart kinds\">", "</table>");
    EXPECT_EQ(Occurrences(sCounts, "<rect "), 5u);
    EXPECT_NE(sCounts.find("<tr><td>Ziel fehlt</td><td class=\"bar\"><svg class=\"bar\" "
                           "viewBox=\"0 0 1000 10\" preserveAspectRatio=\"none\" "
                           "aria-hidden=\"true\"><rect width=\"1000\" height=\"10\"/></svg></td>"
                           "<td class=\"n\">2</td></tr>"),
              std::string::npos);

    // With the summary after it the page stays open for it, which ends it; no problem at all
    // is said.
    const std::string sOpen = CheckOutputOf(HtmlProblemWriter(Context(true, true)), {});
    EXPECT_NE(sOpen.find("Keine Probleme gefunden."), std::string::npos);
    EXPECT_EQ(sOpen.find("</html>"), std::string::npos);
    EXPECT_EQ(sOpen.find("<script"), std::string::npos);
    const std::string sSummary = HtmlSummaryOf(PageNaming({ { "x", 1 } }), Context(true, true));
    EXPECT_FALSE(sSummary.starts_with("<!DOCTYPE"));
    EXPECT_TRUE(sSummary.ends_with("</html>\n"));
    EXPECT_EQ(Occurrences(sOpen + sSummary, "<html"), 1u);
}

// Past its 2 MiB the page leaves out whole pages' problems, says so, and still counts them all;
// its tables stay closed.
TEST(HtmlProblemWriter, LeavesOutWhatWouldMakeThePageSlowToOpen)
{
    std::vector<std::vector<CheckProblem>> pieces;
    for (int i = 0; i < 20000; ++i)
        pieces.push_back(
            { ProblemOf("page" + std::to_string(i) + ".html", ProblemKind::MissingFile),
              ProblemOf("page" + std::to_string(i) + ".html", ProblemKind::MissingFragment) });
    pieces.push_back({ ProblemOf("o.html", ProblemKind::OrphanPage) });
    const std::string sPage = CheckOutputOf(HtmlProblemWriter(Context(true, false)), pieces);
    EXPECT_LE(sPage.size(), HtmlProblemWriter::kProblemBytes + (size_t(20) << 10));
    const size_t nGroups = Occurrences(sPage, "<tr class=\"g\">");
    EXPECT_GT(nGroups, 1000u);
    EXPECT_EQ(Occurrences(sPage, "<tr class=\"p\""), 2 * nGroups); // whole pages only
    EXPECT_NE(sPage.find("Gekürzt, damit die Seite schnell öffnet: "
                         + std::to_string(20001 - nGroups) + " weitere Teile der Liste"),
              std::string::npos);
    EXPECT_EQ(sPage.find("Verwaiste Seiten"), std::string::npos);
    EXPECT_NE(sPage.find("<td class=\"n\">20000</td>"), std::string::npos); // counted all the same
    EXPECT_EQ(Occurrences(sPage, "<table"), Occurrences(sPage, "</table>"));
}

TEST(MarkdownProblemWriter, FitsAJobSummaryAndSaysWhatItLeftOut)
{
    const struct
    {
        bool bSummary;
        size_t nMax;
    } cases[] = { { false, kJobSummaryBytes }, { true, size_t(600) << 10 } };
    for (const auto& c : cases) {
        std::vector<std::vector<CheckProblem>> pieces;
        for (int i = 0; i < 20000; ++i)
            pieces.push_back(
                { ProblemOf("page" + std::to_string(i) + ".html", ProblemKind::MissingFile),
                  ProblemOf("page" + std::to_string(i) + ".html", ProblemKind::MissingFragment) });
        const std::string sOut
            = CheckOutputOf(MarkdownProblemWriter(Context(true, c.bSummary)), pieces);
        EXPECT_LE(sOut.size(), c.nMax) << c.bSummary;
        EXPECT_GT(sOut.size(), c.nMax * 9 / 10) << c.bSummary;
        EXPECT_TRUE(sOut.starts_with("## Linzor: Prüfung\n\n| Seite | Zeile | Spalte | Ziel | "
                                     "Problem |\n| --- | ---: | ---: | --- | --- |\n| page0.html"
                                     " | 2 | 5 | t.html | Ziel fehlt: gesucht\\: site/t.html |\n"));
        // Whole pages only, in their order, and the counts of all problems found.
        const size_t nShown = Occurrences(sOut, "| Anker fehlt: ");
        EXPECT_EQ(Occurrences(sOut, "| Ziel fehlt: "), nShown);
        EXPECT_NE(sOut.find("> Gekürzt: die Probleme von " + std::to_string(20000 - nShown)
                            + " weiteren Seiten ("),
                  std::string::npos);
        EXPECT_TRUE(sOut.ends_with("| Ziel fehlt | 20000 |\n| Anker fehlt | 20000 |\n"));
    }
}

TEST(MarkdownPageWriter, FitsAJobSummaryWithTheCheckBeforeIt)
{
    std::vector<std::pair<std::string, int64_t>> links;
    for (int i = 0; i < 60000; ++i)
        links.emplace_back("target|" + std::to_string(i) + ".html", 1 + i % 13);
    const Findings page = PageNaming(links);
    for (const bool bCheck : { false, true }) {
        const MarkdownPageWriter writer(Context(bCheck, true));
        PageSummary summary(page);
        platform::StringSink sink;
        ASSERT_TRUE(writer.WriteInventory(summary, sink).ok());
        const std::string& sOut = sink.Text();
        EXPECT_LE(sOut.size(), writer.MaxBytes()) << bCheck;
        EXPECT_NE(sOut.find("| Links - HREF | 60000 | "), std::string::npos);
        EXPECT_NE(sOut.find("| 13 | 1 | target\\|103.html |"), std::string::npos); // most named
        EXPECT_NE(sOut.find(" weitere ausgelassen.*"), std::string::npos);
        EXPECT_NE(sOut.find("Alle Ziele nennt `linzor-report --summary PFAD …`."),
                  std::string::npos);
    }
}

} // namespace
