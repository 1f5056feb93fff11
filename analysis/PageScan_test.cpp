#include "analysis/PageScan.h"
#include "platform/FileSystem.h"

#include "analysis/ReportWriter.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using testing_support::TempDir;

TEST(ScanPage, OutcomesAndNoReportTouched)
{
    TempDir dir;
    Findings findings;
    ASSERT_TRUE(
        ScanPage(platform::RealFileSystem(), dir.File("missing.html"), findings, report::Measure())
            .ok());
    EXPECT_EQ(findings.outcome, PageOutcome::NotFound);
    EXPECT_EQ(findings.sFile, dir.File("missing.html"));
    EXPECT_EQ(findings.nLength, 0);

    ASSERT_TRUE(ScanPage(platform::RealFileSystem(), dir.Write("page.html", ""), findings,
                         report::Measure())
                    .ok());
    EXPECT_EQ(findings.outcome, PageOutcome::Empty);

    ASSERT_TRUE(ScanPage(platform::RealFileSystem(),
                         dir.Write("page.html", std::string(1048577, 'x')), findings,
                         report::Measure())
                    .ok());
    EXPECT_EQ(findings.outcome, PageOutcome::TooLarge);
    EXPECT_EQ(findings.nLength, 1048577);

    // A name beginning with a blank is a name like any other.
    ASSERT_TRUE(ScanPage(platform::RealFileSystem(),
                         dir.Write(" page.html", "<A HREF=a><IMG SRC=b><SCRIPT SRC=c>"), findings,
                         report::Measure())
                    .ok());
    EXPECT_EQ(findings.outcome, PageOutcome::Scanned);
    EXPECT_EQ(findings.sFile, dir.File(" page.html"));
    EXPECT_EQ(findings.nLength, 35);
    EXPECT_EQ(findings.links, (TargetList { { "a", 1 } }));
    EXPECT_EQ(findings.images, (TargetList { { "b", 1 } }));
    EXPECT_TRUE(findings.bScriptTags);
    EXPECT_EQ(findings.scripts, (ScriptEntryList { { ScriptEntry::Kind::Source, "c", {} } }));
    EXPECT_EQ(dir.Names(), (std::vector<std::string> { " page.html", "page.html" }));
}

// The path a user names is the page's exact path, blanks around it included; only the window
// leaves them out (BlanksTrimmed), as its FileExists does. The findings keep the path as given.
TEST(ReadPage, TakesThePathAsNamedOrWithoutItsBlanksForTheWindow)
{
    TempDir dir;
    const std::string page = dir.Write("page.html", "<a href=x>");
    const std::string lead = dir.Write(" lead.html", "<a href=x>");
    const std::string trail = dir.Write("trail.html ", "<a href=x>");
    struct Case
    {
        std::string sPath;
        PagePath path;
        PageOutcome want;
    } cases[] = {
        { lead, PagePath::AsNamed, PageOutcome::Scanned },
        { trail, PagePath::AsNamed, PageOutcome::Scanned },
        { dir.File(" lead.html "), PagePath::AsNamed, PageOutcome::NotFound },
        { "  " + page, PagePath::AsNamed, PageOutcome::NotFound },
        { page + " ", PagePath::AsNamed, PageOutcome::NotFound },
        { "  " + page + " ", PagePath::BlanksTrimmed, PageOutcome::Scanned },
        { dir.File("lead.html"), PagePath::AsNamed, PageOutcome::NotFound },
        // The window's rule reads "trail.html", which is not there.
        { trail, PagePath::BlanksTrimmed, PageOutcome::NotFound },
    };
    for (const Case& c : cases) {
        Findings findings;
        platform::ContentBlock content;
        ASSERT_TRUE(ReadPage(platform::RealFileSystem(), c.sPath, findings, content,
                             kMaxScannedBytes, c.path)
                        .ok());
        EXPECT_EQ(findings.outcome, c.want) << "'" << c.sPath << "'";
        EXPECT_EQ(findings.sFile, c.sPath);
    }
}

// A page the walk listed as a regular file of its own is read without asking its kind first;
// whatever it has become since, the answers are those of a path read the usual way.
TEST(ReadPage, APageListedByTheWalkIsAnsweredAsAnyPath)
{
    TempDir dir;
    const std::string page = dir.Write("page.html", "<a href=x>");
    const std::string large = dir.Write("large.html", std::string(kMaxScannedBytes + 1, 'x'));
    const std::string link = dir.File("link.html");
    ASSERT_EQ(::symlink(page.c_str(), link.c_str()), 0);
    std::filesystem::create_directory(dir.File("folder.html"));
    const std::string paths[] = { page,
                                  large,
                                  dir.Write("empty.html", ""),
                                  link,
                                  dir.File("folder.html"),
                                  dir.File("gone.html"),
                                  dir.Write(".hidden.html", "<p>"),
                                  dir.Write("sub/page.html", "<p>") };
    for (const std::string& path : paths) {
        Findings want, got;
        platform::ContentBlock wantContent, gotContent;
        const platform::Status wantStatus
            = ReadPage(platform::RealFileSystem(), path, want, wantContent);
        const platform::Status gotStatus
            = ReadPage(platform::RealFileSystem(), path, got, gotContent, kMaxScannedBytes,
                       PagePath::AsNamed, true);
        EXPECT_EQ(gotStatus.ToString(), wantStatus.ToString()) << path;
        EXPECT_EQ(got.outcome, want.outcome) << path;
        EXPECT_EQ(got.nLength, want.nLength) << path;
        EXPECT_EQ(got.sFile, path);
        EXPECT_EQ(std::string_view(gotContent), std::string_view(wantContent)) << path;
    }
}

TEST(ScanContent, ReadsTheContentWithLineBreaksAndTabsAsBlanks)
{
    Findings findings;
    findings.sFile = "page";
    std::string sContent = "<A\r\n\tHREF='x.htm'\r\n>";
    ASSERT_TRUE(ScanContent(sContent, findings, report::Measure()).ok());
    // The blanking happens in the caller's own buffer: CR, LF and TAB give three blanks before
    // HREF, CR and LF two after it, and the length stays 20.
    EXPECT_EQ(sContent, "<A   HREF='x.htm'  >");
    EXPECT_EQ(findings.sFile, "page");
    EXPECT_EQ(findings.nLength, 20);
    EXPECT_EQ(findings.links, (TargetList { { "x.htm", 1 } }));
}

// A STYLE block of n "@import url(" and one ")": the n URLs run to that ")", so that their
// lengths grow with the square of n.
std::string Imports(int n)
{
    std::string s = "<STYLE>";
    for (int i = 0; i < n; ++i)
        s += "@import url(";
    return s + ")</STYLE>";
}

TEST(ScanContent, ReportUpToTheLimitIsScannedAndBeyondItRefused)
{
    Findings findings;
    // Each "@import url(" has 12 characters, so the URLs are 0, 12, 24 and so on long: 12 * 3299 *
    // 3300 / 2, about 65.3 million bytes, just under the limit of 67108864.
    std::string sContent = Imports(3300);
    ASSERT_TRUE(ScanContent(sContent, findings, report::Measure()).ok());
    EXPECT_EQ(findings.css.size(), 3299u); // the last URL, "()", is empty
    EXPECT_GT(report::ReportSize(findings), size_t { 60 } << 20);
    EXPECT_LE(report::ReportSize(findings), static_cast<size_t>(kMaxReportBytes));

    // A hundred more imports bring the sum to about 69.3 million bytes, past the limit.
    sContent = Imports(3400);
    const platform::Status status = ScanContent(sContent, findings, report::Measure());
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.ToString().find("64 MiB"), std::string::npos) << status.ToString();
    EXPECT_TRUE(findings.css.empty());
}

std::string Repeat(const std::string& sPart, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += sPart;
    return s;
}

// The limit is charged with exactly the bytes the report holds, counts and their widths
// included: a page is scanned under a limit of its report's length and refused one byte below.
TEST(ScanContent, ChargesTheLimitWithExactlyWhatTheReportHolds)
{
    // In the second page the count of one link reaches 12, so its width grows from one digit to
    // two during the scan.
    const std::string pages[] = {
        "<A HREF=a><A HREF=b><IMG SRC=c>",
        Repeat("<A HREF=same>", 12) + "<A HREF=other><A HREF=third>",
        Imports(40), // long URLs, counted after the scan
        // Every block's rule runs to the one "}" at the end: counts of many digits, which
        // widen every line of the list.
        Repeat("<STYLE>{a:url(x) </STYLE>", 300) + "<STYLE>{a:url(y)}</STYLE>}",
        Repeat("<STYLE>@import url(", 30) + Repeat("{a:url(z) </STYLE>", 30) + ")}",
        "<SCRIPT SRC=s.js></SCRIPT><SCRIPT>function f(a, b) {}</SCRIPT><A HREF=x>",
    };
    for (const std::string& sPage : pages) {
        Findings findings;
        // The scan writes into its content, so every run gets a fresh copy of the page.
        std::string sContent = sPage;
        ASSERT_TRUE(ScanContent(sContent, findings, report::Measure()).ok());
        const auto nSize = static_cast<int64_t>(report::ReportSize(findings));
        const Findings want = findings;

        sContent = sPage;
        // A limit equal to the size must pass, as both the budget and the final check refuse only
        // what is greater.
        EXPECT_TRUE(ScanContent(sContent, findings, report::Measure(), nSize).ok()) << sPage;
        EXPECT_EQ(findings, want);
        sContent = sPage;
        // One byte less is refused either by the budget during the scan or, where only the scripts
        // tip it over, by RefuseIfTooLarge at the end.
        const platform::Status status
            = ScanContent(sContent, findings, report::Measure(), nSize - 1);
        EXPECT_TRUE(IsReportTooLarge(status)) << sPage;
        EXPECT_TRUE(findings.links.empty() && findings.css.empty() && findings.scripts.empty());
    }
}

} // namespace
