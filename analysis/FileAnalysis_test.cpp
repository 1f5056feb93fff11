/*
 * Runs whole analyses on pages written to a temporary folder and compares the resulting log.txt
 * with the expected text. Most tests go through ReportOf, which writes the page, runs AnalyzeFile
 * and reads the report back. The failure tests call AnalyzeFile themselves after asking the file
 * system for a fault, or with a page that names too much. They then check the failed step, the
 * path in the status, the untouched old report and the calls the host received.
 */
#include "analysis/FileAnalysis.h"

#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/RecordingHost.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::ReadAll;
using testing_support::RecordingHost;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// The expected texts are built from these pieces. Lines end in CR LF, and the last line of a
// report has no line end.
const std::string kHead = "== Linzor v1.01 Logfile ==\r\n\r\nDatei: ";
const std::string kRule = "========================================\r\n";
const std::string kDashes = "--------------------";
// Built from kRule during start-up, so it must stay below it: constants of one source file are
// initialized in the order of their definitions.
const std::string kNoSections = kRule + "Links - HREF: 0\r\n" + kRule + "Bilder - IMG: 0\r\n"
    + kRule + "CSS - URL: 0\r\n" + kRule + "Java - SCRIPT: 0";

// Holds one FileAnalysis with its folder, host and disk. Several runs in one test share that
// object and its log.txt, so each run replaces the report of the run before.
class FileAnalysisTest : public ::testing::Test
{
protected:
    // The body runs after all members are built, so mAnalysis and mDir are ready here.
    FileAnalysisTest() { Analysis().InitReportPath(mDir.Path()); }

    FileAnalysis& Analysis() { return mAnalysis; }

    // Analyses a file holding sContent and returns the report written.
    std::string ReportOf(const std::string& sContent)
    {
        // Writes to the path that mInput holds, so a second call replaces the page of the first.
        mDir.Write("page.html", sContent);
        return ReportOfPath(mInput);
    }
    std::string ReportOfPath(const std::string& sPath)
    {
        Analysis().InFile(sPath);
        const AnalysisResult result = Analysis().AnalyzeFile();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. After a failed run the old report, if there is one, is still read and returned.
        EXPECT_TRUE(result.ok()) << result.status.ToString();
        return ReadAll(Analysis().LogFile());
    }

    // The length in the report is grouped by locale; the expected texts with commas, such as
    // 1,048,576, rely on this setting.
    ScopedEnv mLocale { "LC_ALL", "C" };
    TempDir mDir;
    RecordingHost mHost;
    // The real disk; a test that wants a fault asks it for one.
    platform::FaultyFileSystem mDisk;
    // FileAnalysis keeps references to the host and the disk, so both are declared before it and
    // outlive it.
    FileAnalysis mAnalysis { mHost, mDisk };
    std::string mInput = mDir.File("page.html");
};

// A missing page is a result, not a failure: the run succeeds, and its report is written and
// opened.
TEST_F(FileAnalysisTest, MissingFileGivesFourLinesWithoutFinalLineEnd)
{
    const std::string sPath = mDir.File("nothing.html");
    EXPECT_EQ(ReportOfPath(sPath), kHead + sPath + "\r\nNicht gefunden");
    EXPECT_EQ(Analysis().LogFile(), mDir.Path() + "/log.txt");
    // The report is opened while the busy pointer is still on, because AnalyzeFile resets it only
    // on return.
    EXPECT_EQ(mHost.mCalls,
              (std::vector<std::string> { "busy", "open " + mDir.Path() + "/log.txt", "idle" }));
}

TEST_F(FileAnalysisTest, EmptyFileIsNotScanned)
{
    EXPECT_EQ(ReportOf(""),
              kHead + mInput + "\r\nLänge: 0 Byte; kein Scan möglich, da leere Datei");
}

TEST_F(FileAnalysisTest, FileOfOneMegabyteIsScannedAndOneByteMoreIsNot)
{
    // 1,048,576 is 0x100000, the value of kMaxScannedBytes: a page of exactly this length is still
    // scanned.
    EXPECT_EQ(ReportOf(std::string(1048576, 'x')),
              kHead + mInput + "\r\nLänge: 1,048,576 Byte\r\n" + kNoSections);
    EXPECT_EQ(ReportOf(std::string(1048577, 'x')),
              kHead + mInput + "\r\nLänge: 1,048,577 Byte; kein Scan durchgeführt, da > 1 Mb");
}

TEST_F(FileAnalysisTest, GermanLocaleGroupsTheLengthWithDots)
{
    if (!testing_support::LocaleInstalled("de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    // The fixture built the analysis under the C locale, so the dots show that the run follows the
    // setting in force when it starts.
    ScopedEnv german("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(ReportOf(std::string(1048576, 'x')),
              kHead + mInput + "\r\nLänge: 1.048.576 Byte\r\n" + kNoSections);
}

// A ">" without a "<" before it begins no tag.
TEST_F(FileAnalysisTest, PageWithoutTagsGivesEmptySections)
{
    EXPECT_EQ(ReportOf("just text > and more"),
              kHead + mInput + "\r\nLänge: 20 Byte\r\n" + kNoSections);
}

TEST_F(FileAnalysisTest, CountsAreRightAlignedAndEntriesSortedExactly)
{
    std::string sPage;
    for (int i = 0; i < 12; ++i)
        sPage += "<a href='b.htm'>";
    // B.htm and b.htm stay separate targets. The y.gif of the last tag is expected in neither
    // list, as that tag already gives a link.
    sPage += "<A HREF='B.htm'><IMG SRC='p.gif'><A HREF='x.htm' BACKGROUND='y.gif'>";
    const std::string sReport = ReportOf(sPage);
    // The heading counts distinct targets: 3 for 14 links. The widest count, 12, pads the single
    // ones to " 1x", while the image list has its own width. Bytes decide the order, so "B" comes
    // before "b".
    const std::string sExpected = kHead + mInput + "\r\nLänge: " + std::to_string(sPage.size())
        + " Byte\r\n" + kRule + "Links - HREF: 3\r\n" + kDashes
        + "\r\n 1x B.htm\r\n12x b.htm\r\n 1x x.htm\r\n" + kRule + "Bilder - IMG: 1\r\n" + kDashes
        + "\r\n1x p.gif\r\n" + kRule + "CSS - URL: 0\r\n" + kRule + "Java - SCRIPT: 0";
    EXPECT_EQ(sReport, sExpected);
}

TEST_F(FileAnalysisTest, TagSpreadOverSeveralLinesIsOneTag)
{
    const std::string sPage = "<A\r\n\tHREF='x.htm'\r\n>";
    EXPECT_EQ(ReportOf(sPage),
              kHead + mInput + "\r\nLänge: 20 Byte\r\n" + kRule + "Links - HREF: 1\r\n" + kDashes
                  + "\r\n1x x.htm\r\n" + kRule + "Bilder - IMG: 0\r\n" + kRule + "CSS - URL: 0\r\n"
                  + kRule + "Java - SCRIPT: 0");
    // Each control character becomes one blank, so CR, LF and tab leave three and the length stays
    // 20.
    EXPECT_EQ(Analysis().Content(), "<A   HREF='x.htm'  >");
}

// No ">" follows "<B", so the walk stops there and b.htm is not counted.
TEST_F(FileAnalysisTest, TagWithoutClosingBracketEndsTheWalk)
{
    const std::string sReport = ReportOf("<A HREF='a.htm'> <B <A HREF='b.htm'");
    EXPECT_NE(sReport.find("Links - HREF: 1\r\n"), std::string::npos) << sReport;
    EXPECT_NE(sReport.find("1x a.htm\r\n"), std::string::npos) << sReport;
}

// A script with neither a source nor a function is listed as "[Code]". Otherwise files and
// functions keep the order of the page, z.js before a.js, where the other sections sort.
TEST_F(FileAnalysisTest, ScriptSectionForms)
{
    const std::string sTail = kRule + "Links - HREF: 0\r\n" + kRule + "Bilder - IMG: 0\r\n" + kRule
        + "CSS - URL: 0\r\n" + kRule + "Java - SCRIPT:";
    const std::string sCode = "<SCRIPT>var a;</SCRIPT>";
    EXPECT_EQ(ReportOf(sCode),
              kHead + mInput + "\r\nLänge: 23 Byte\r\n" + sTail + "\r\n" + kDashes + "\r\n[Code]");
    const std::string sPage = "<SCRIPT SRC='z.js'></SCRIPT><SCRIPT>function b(x, y) {} "
                              "function a() {}</SCRIPT><SCRIPT SRC='a.js'></SCRIPT>";
    EXPECT_EQ(ReportOf(sPage),
              kHead + mInput + "\r\nLänge: " + std::to_string(sPage.size()) + " Byte\r\n" + sTail
                  + "\r\n" + kDashes
                  + "\r\n-> z.js\r\n   function b(x, y)\r\n   function a()\r\n-> a.js");
}

TEST_F(FileAnalysisTest, WholeReportWithEverySection)
{
    // Covers where each target is listed: the HREF of LINK under links, the BACKGROUND of BODY
    // under images, and the @import under CSS. bg.gif counts twice, once from the STYLE block and
    // once from the STYLE attribute.
    const std::string sPage = "<HTML><HEAD><LINK REL='stylesheet' HREF='s.css'>"
                              "<STYLE>@import url(i.css); body{background:url(bg.gif)}</STYLE>"
                              "<SCRIPT SRC='lib.js'></SCRIPT></HEAD>"
                              "<BODY BACKGROUND='body.jpg' STYLE='background:url(bg.gif)'>"
                              "<A HREF='a.htm'><IMG SRC='p.gif'></A><A HREF='a.htm'>"
                              "<SCRIPT>function go(u) { location = u; }</SCRIPT></BODY></HTML>";
    EXPECT_EQ(ReportOf(sPage),
              kHead + mInput + "\r\nLänge: " + std::to_string(sPage.size()) + " Byte\r\n" + kRule
                  + "Links - HREF: 2\r\n" + kDashes + "\r\n2x a.htm\r\n1x s.css\r\n" + kRule
                  + "Bilder - IMG: 2\r\n" + kDashes + "\r\n1x body.jpg\r\n1x p.gif\r\n" + kRule
                  + "CSS - URL: 2\r\n" + kDashes + "\r\n2x bg.gif\r\n1x i.css\r\n" + kRule
                  + "Java - SCRIPT:\r\n" + kDashes + "\r\n-> lib.js\r\n   function go(u)");
}

TEST_F(FileAnalysisTest, SecondRunStartsFromEmptyListsAndListsScriptsInOrderAgain)
{
    const std::string sPage = "<A HREF='a.htm'><SCRIPT>function b() {} function a() {}</SCRIPT>";
    const std::string sFirst = ReportOf(sPage);
    const std::string sSecond = ReportOf(sPage);
    EXPECT_EQ(sSecond, sFirst);
    EXPECT_NE(sSecond.find("1x a.htm"), std::string::npos) << sSecond;
    EXPECT_NE(sSecond.find("   function b()\r\n   function a()"), std::string::npos) << sSecond;

    // A page with no links or scripts would show entries left over from the runs before.
    const std::string sOther = ReportOf("<IMG SRC='x.gif'>");
    EXPECT_NE(sOther.find("Links - HREF: 0\r\n"), std::string::npos) << sOther;
    EXPECT_NE(sOther.find("Java - SCRIPT: 0"), std::string::npos) << sOther;
}

// AnalyzeFile replaces the content only when the page was scanned, and the empty second page is
// not.
TEST_F(FileAnalysisTest, RunThatDoesNotScanKeepsTheLastContent)
{
    (void)ReportOf("<A HREF='a.htm'>");
    (void)ReportOf("");
    EXPECT_EQ(Analysis().Content(), "<A HREF='a.htm'>");
}

// The page is missing on purpose; the short report is enough to show that the link is replaced and
// its target keeps its text.
TEST_F(FileAnalysisTest, ReportReplacesALinkInsteadOfFollowingIt)
{
    const std::string sTarget = mDir.Write("target.txt", "keep");
    std::filesystem::create_symlink(sTarget, Analysis().LogFile());
    const std::string sPath = mDir.File("nothing.html");
    EXPECT_EQ(ReportOfPath(sPath), kHead + sPath + "\r\nNicht gefunden");
    EXPECT_EQ(ReadAll(sTarget), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(Analysis().LogFile()));
}

TEST_F(FileAnalysisTest, UnwritableReportIsAnErrorAndKeepsTheOldReport)
{
    mDir.Write("log.txt", "old report");
    // The report is written as a new file and then renamed over the old one. Either step may fail,
    // and the old report must survive both.
    for (auto op :
         { platform::FaultyFileSystem::Op::WriteNewFile, platform::FaultyFileSystem::Op::Rename }) {
        mDisk.FailOn(op, "log.txt");
        // Drops the calls of the first pass, which would otherwise precede those of the second.
        mHost.mCalls.clear();
        Analysis().InFile(mDir.Write("page.html", "<A HREF='a.htm'>"));
        const AnalysisResult result = Analysis().AnalyzeFile();
        EXPECT_EQ(result.failed, AnalysisResult::Step::WriteReport);
        EXPECT_NE(result.status.Path().find("log.txt"), std::string::npos)
            << result.status.ToString();
        EXPECT_EQ(ReadAll(Analysis().LogFile()), "old report");
        // No "open" between the two: a failed run returns before it reaches OpenDocument.
        EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
    }
}

// Unlike a missing page, a page that exists but cannot be read is an error, and no report is
// written for it.
TEST_F(FileAnalysisTest, UnreadableInputIsAnErrorWithItsPath)
{
    mDir.Write("log.txt", "old report");
    const std::string sPath = mDir.Write("page.html", "<A HREF='a.htm'>");
    mDisk.FailOn(platform::FaultyFileSystem::Op::ReadFile);
    Analysis().InFile(sPath);
    const AnalysisResult result = Analysis().AnalyzeFile();
    EXPECT_EQ(result.failed, AnalysisResult::Step::ReadInput);
    EXPECT_EQ(result.status.Path(), sPath);
    EXPECT_EQ(ReadAll(Analysis().LogFile()), "old report");
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
}

TEST_F(FileAnalysisTest, PageWhoseReportWouldBeTooLargeIsRefusedAndKeepsTheOldReport)
{
    // Every value of these @import rules runs to the one ")" at the end: 4,096 URLs of up to
    // 48 KiB each, about 100 MB together.
    std::string sPage = "<STYLE>";
    // Each piece has 12 characters, so 4,096 of them pass 48 KiB. Each URL is 12 characters
    // shorter than the one before, so no two are equal and none can share an entry.
    while (sPage.size() < 48 * 1024)
        sPage += "@import url(";
    sPage += ")</STYLE>";
    mDir.Write("log.txt", "old report");
    Analysis().InFile(mDir.Write("page.html", sPage));
    const AnalysisResult result = Analysis().AnalyzeFile();
    // At about 48 KiB the page is far below kMaxScannedBytes, so it is scanned and refused for
    // what it names, not for its length.
    EXPECT_EQ(result.failed, AnalysisResult::Step::ScanInput);
    EXPECT_EQ(result.status.Path(), mInput);
    EXPECT_NE(result.status.Reason().find("64 MiB"), std::string::npos) << result.status.ToString();
    EXPECT_EQ(ReadAll(Analysis().LogFile()), "old report");
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
    // The same object completes a normal run after the refusal.
    EXPECT_NE(ReportOf("<A HREF='a'>").find("1x a\r\n"), std::string::npos);
}

// A FileAnalysis whose lists were never set up used to count with the list's defaults and
// print " x a" for a target named once.
TEST(FileAnalysis, RunWithoutAnySetUpButTheReportPathCountsOnceAsOne)
{
    ScopedEnv locale("LC_ALL", "C");
    TempDir dir;
    RecordingHost host;
    // Built without the fixture: only the report path and the input are set before the run.
    FileAnalysis analysis(host, platform::RealFileSystem());
    analysis.InitReportPath(dir.Path());
    analysis.InFile(dir.Write("page.html", "<A HREF='a'><A HREF='B'><A HREF='a'>"));
    ASSERT_TRUE(analysis.AnalyzeFile().ok());
    const std::string sReport = ReadAll(dir.File("log.txt"));
    EXPECT_NE(sReport.find("Links - HREF: 2\r\n" + kDashes + "\r\n1x B\r\n2x a\r\n"),
              std::string::npos)
        << sReport;
}

} // namespace
