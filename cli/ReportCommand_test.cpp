// linzor-report run in-process over folders of pages.

#include "cli/ProgressLine.h"
#include "cli/ReportCommand.h"
#include "platform/ByteSink.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/MemoryDir.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::MemoryDir;
using testing_support::TempDir;

namespace {

struct Result
{
    int rc;
    std::string out;
    std::string err;
};

Result RunCommand(std::vector<std::string> args, platform::FileSystem& disk)
{
    platform::StringSink out, err;
    const int rc = RunReportCommand(args, out, err, disk);
    return { rc, out.Text(), err.Text() };
}

std::string PageWithLinks(int n)
{
    std::string s = "<html><body>";
    for (int i = 0; i < n; ++i)
        s += "<a href=\"p" + std::to_string(i % 7) + ".html\">x</a><img src=\"i.png\">";
    return s + "</body></html>";
}

int CountOf(const std::string& s, const std::string& part)
{
    int n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(ReportCommand, PagesOfAFolderComeInSortedOrderWithAnyNumberOfWorkers)
{
    MemoryDir dir;
    dir.Folder("sub");
    // Written in an order other than the sorted one, with sizes that make some finish later.
    for (int i = 199; i >= 0; --i)
        dir.Write((i % 3 ? "" : "sub/") + std::to_string(i) + ".html", PageWithLinks(i * 13 % 97));
    const Result one = RunCommand({ "-j", "1", dir.Path() }, dir.Disk());
    ASSERT_EQ(one.rc, 0) << one.err;
    // Far more workers than threads can be started are capped, never an abort.
    for (const char* jobs : { "2", "8", "15", "40000" }) {
        const Result many = RunCommand({ "-j", jobs, dir.Path() }, dir.Disk());
        EXPECT_EQ(many.rc, 0);
        EXPECT_TRUE(many.out == one.out) << "-j " << jobs;
    }
    // The headers name the pages in exact byte order of their paths: "10.html" before
    // "100.html" before "11.html", and "sub/" after the digits.
    std::vector<std::string> headers;
    std::istringstream lines(one.out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("==> "))
            headers.push_back(line);
    ASSERT_EQ(headers.size(), 200u);
    EXPECT_TRUE(std::is_sorted(headers.begin(), headers.end()));
    EXPECT_EQ(headers.front(), "==> " + dir.File("1.html") + " <==\r");
    EXPECT_EQ(headers.back(), "==> " + dir.File("sub/99.html") + " <==\r");
}

TEST(ReportCommand, APageThatCannotBeReadIsNamedCountedAndTheOthersStillRun)
{
    MemoryDir dir;
    dir.Write("a.html", PageWithLinks(1));
    dir.Write("bad.html", PageWithLinks(2));
    dir.Write("c.html", PageWithLinks(3));
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    const Result r = RunCommand({ "-j", "1", "--format", "json", dir.Path() }, faulty);
    EXPECT_EQ(r.rc, kExitFailed);
    EXPECT_EQ(CountOf(r.err, "Datei nicht lesbar"), 1) << r.err;
    EXPECT_NE(r.err.find("bad.html"), std::string::npos);
    EXPECT_NE(r.err.find("1 von 3 Seiten nicht gelesen"), std::string::npos) << r.err;
    // In JSON every page has its one record in its place: the unreadable one with the message
    // of standard error as its reason.
    EXPECT_EQ(CountOf(r.out, "\n"), 3);
    EXPECT_LT(r.out.find("a.html"), r.out.find("bad.html"));
    EXPECT_LT(r.out.find("bad.html"), r.out.find("c.html"));
    const std::string sMessage = "linzor-report: ";
    const size_t nAt = r.err.find(sMessage);
    ASSERT_NE(nAt, std::string::npos);
    const std::string sReason
        = r.err.substr(nAt + sMessage.size(), r.err.find('\n') - nAt - sMessage.size());
    EXPECT_NE(r.out.find("{\"file\":\"" + dir.File("bad.html")
                         + "\",\"outcome\":\"unreadable\",\"reason\":\"" + sReason
                         + "\",\"links\":[],\"images\":[],\"css\":[],\"script_tags\":false,"
                           "\"scripts\":[]}\n"),
              std::string::npos)
        << r.out;
    // In text it gives no report; below --output-dir its JSON record is its file, in text it
    // has none.
    const Result text = RunCommand({ "-j", "1", dir.Path() }, faulty);
    EXPECT_EQ(text.out.find("bad.html"), std::string::npos);
    EXPECT_EQ(CountOf(text.out, "==> "), 2);
    for (const char* form : { "json", "text" }) {
        const std::string sOut = dir.File(std::string("out-") + form);
        RunCommand({ "-j", "1", "--format", form, "--output-dir", sOut, dir.Path() }, faulty);
        const bool bJson = std::string(form) == "json";
        const std::string sFile = sOut + (bJson ? "/bad.html.json" : "/bad.html.txt");
        EXPECT_EQ(dir.Disk().KindOf(sFile) == platform::FileKind::Regular, bJson) << sFile;
        EXPECT_EQ(dir.Disk().KindOf(sOut + (bJson ? "/c.html.json" : "/c.html.txt")),
                  platform::FileKind::Regular);
    }
    // Alone with -o: in text the old file stays, in JSON the record replaces it.
    const std::string sOld = dir.Write("old.out", "old");
    RunCommand({ "-o", sOld, dir.File("bad.html") }, faulty);
    EXPECT_EQ(dir.ReadAll(sOld), "old");
    const Result alone
        = RunCommand({ "--format", "json", "-o", sOld, dir.File("bad.html") }, faulty);
    EXPECT_EQ(alone.rc, kExitFailed);
    EXPECT_EQ(dir.ReadAll(sOld).rfind("{\"file\":\"" + dir.File("bad.html")
                                          + "\",\"outcome\":\"unreadable\",\"reason\":",
                                      0),
              0u)
        << dir.ReadAll(sOld);
}

// A folder the walk cannot read has its JSON record in its place too (outcome unreadable, the
// message as its reason), so that a pipe stage accounts for every input; the other forms have
// only the message.
TEST(ReportCommand, AFolderThatCannotBeReadHasItsRecordInJson)
{
    MemoryDir dir;
    dir.Write("a/page.html", PageWithLinks(1));
    dir.Write("b/page.html", PageWithLinks(2));
    dir.Write("c/page.html", PageWithLinks(3));
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::OpenFolder, "/b");
    const Result r = RunCommand({ "-j", "1", "--format", "json", dir.Path() }, faulty);
    EXPECT_EQ(r.rc, kExitFailed);
    EXPECT_EQ(CountOf(r.err, "Ordner nicht lesbar"), 1) << r.err;
    EXPECT_EQ(CountOf(r.out, "\n"), 3) << r.out;
    const size_t nFolder
        = r.out.find("{\"file\":\"" + dir.File("b")
                     + "\",\"outcome\":\"unreadable\",\"reason\":\"Ordner nicht lesbar: ");
    EXPECT_NE(nFolder, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("a/page.html"), nFolder);
    EXPECT_LT(nFolder, r.out.find("c/page.html"));
    const Result text = RunCommand({ "-j", "1", dir.Path() }, faulty);
    EXPECT_EQ(CountOf(text.out, "==> "), 2);
    EXPECT_EQ(CountOf(text.err, "Ordner nicht lesbar"), 1);
}

// --stats: the closing totals, the pages that could not be read among them, also where the
// closing line names none; the bytes are the pages' lengths.
TEST(ReportCommand, StatsHoldTheClosingTotals)
{
    MemoryDir dir;
    dir.Write("a.html", "<a href=x>");
    dir.Write("bad.html", "<p>");
    dir.Write("c.html", "");
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    const std::string sStats = dir.File("stats.json");
    const Result r = RunCommand({ "-j", "1", "--stats", sStats, dir.Path() }, faulty);
    EXPECT_EQ(r.rc, kExitFailed);
    EXPECT_EQ(dir.ReadAll(sStats),
              "{\"pages\":3,\"pages_done\":3,\"pages_not_read\":1,\"bytes\":10}\n");
    // A run of one page that cannot be read: the closing line says nothing, the totals do.
    RunCommand({ "--stats", sStats, dir.File("bad.html") }, faulty);
    EXPECT_EQ(dir.ReadAll(sStats),
              "{\"pages\":1,\"pages_done\":1,\"pages_not_read\":1,\"bytes\":0}\n");
    // Nothing found: the totals of nothing.
    const Result none = RunCommand({ "--stats", sStats, dir.Folder("empty") }, faulty);
    EXPECT_EQ(none.rc, kExitNotScanned);
    EXPECT_EQ(dir.ReadAll(sStats),
              "{\"pages\":0,\"pages_done\":0,\"pages_not_read\":0,\"bytes\":0}\n");
    // Its value is a file's name, given once.
    EXPECT_EQ(RunCommand({ "--stats", "", dir.File("a.html") }, faulty).rc, kExitUsage);
    EXPECT_EQ(RunCommand({ "--stats", sStats, "--stats", sStats, dir.File("a.html") }, faulty).rc,
              kExitUsage);
}

// The progress line's text: the counts, the bytes in the largest unit that leaves a number
// from 1 with one decimal, the URLs with --remote, never wider than the terminal less one.
TEST(ProgressLine, TextShowsTheCountsInTheTerminalsWidth)
{
    RunProgress::Counts counts;
    counts.nPagesFound = 200;
    counts.nPagesDone = 50;
    counts.nUrlsAsked = 40;
    counts.nUrlsAnswered = 7;
    const struct
    {
        uint64_t nBytes;
        double dSeconds;
        bool bRemote;
        unsigned nColumns;
        std::string sWant;
    } cases[] = {
        { 0, 0.0, false, 0, "linzor-report: 50 von 200 Seiten, 0 B, 0 Seiten/s" },
        { 1023, 2.0, false, 0, "linzor-report: 50 von 200 Seiten, 1023 B, 25 Seiten/s" },
        { 1024, 0.5, false, 0, "linzor-report: 50 von 200 Seiten, 1,0 KiB, 100 Seiten/s" },
        { 1536, 1.0, false, 0, "linzor-report: 50 von 200 Seiten, 1,5 KiB, 50 Seiten/s" },
        { 1048575, 1.0, false, 0, "linzor-report: 50 von 200 Seiten, 1023,9 KiB, 50 Seiten/s" },
        { 3u << 20, 1.0, false, 0, "linzor-report: 50 von 200 Seiten, 3,0 MiB, 50 Seiten/s" },
        { uint64_t(5) << 40, 1.0, false, 0,
          "linzor-report: 50 von 200 Seiten, 5,0 TiB, 50 Seiten/s" },
        { uint64_t(5) << 50, 1.0, false, 0,
          "linzor-report: 50 von 200 Seiten, 5120,0 TiB, 50 Seiten/s" },
        { 10, 1.0, true, 0,
          "linzor-report: 50 von 200 Seiten, 10 B, 50 Seiten/s, 7 von 40 URLs beantwortet" },
        { 10, 1.0, true, 30, "linzor-report: 50 von 200 Sei" },
        { 10, 1.0, false, 1, "" },
    };
    for (const auto& c : cases) {
        counts.nBytes = c.nBytes;
        EXPECT_EQ(ProgressText(counts, c.dSeconds, c.bRemote, c.nColumns), c.sWant) << c.nBytes;
    }
}

TEST(ReportCommand, ExitStatusIsTheWorstOverAllPagesInTheDocumentedOrder)
{
    MemoryDir dir;
    const std::string good = dir.Write("good.html", "<a href=\"good.html\">");
    const std::string empty = dir.Write("empty.html", "");
    const std::string broken = dir.Write("broken.html", "<img src=\"gone.png\">");
    const std::string unreadable = dir.Write("unreadable.html", "<p>");
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "unreadable.html");
    struct Case
    {
        std::vector<std::string> args;
        int rc;
    } cases[] = {
        { { "-j1", good, good }, kExitScanned },
        { { "-j1", good, empty }, kExitNotScanned },
        // The check reads an empty page as a browser does: nothing in it, nothing missing.
        { { "-j1", "--check", good, empty }, kExitScanned },
        { { "-j1", "--check", good, dir.File("none.html") }, kExitNotScanned },
        { { "-j1", "--check", empty, broken, good }, kExitMissing },
        { { "-j1", "--check", broken, unreadable, empty }, kExitFailed },
        { { "-j1", "--check", "-o", dir.File("no/such/out"), good }, kExitFailed },
        { { "-j1", "--check", "--format", "yaml", good }, kExitUsage },
    };
    for (const Case& c : cases) {
        std::string sArgs;
        for (const std::string& a : c.args)
            sArgs += a + " ";
        EXPECT_EQ(RunCommand(c.args, faulty).rc, c.rc) << sArgs;
    }
}

// With --exit-zero a run whose outputs were all produced and written exits 0, whatever the
// pages were: a shard with an empty page or one over 1 MiB is no failed task. The outputs and
// messages are those of the run without it; a usage error and an output not produced or not
// written keep their status.
TEST(ReportCommand, ExitZeroLeavesOnlyUsageAndFailuresInTheStatus)
{
    MemoryDir dir;
    const std::string good = dir.Write("good.html", "<a href=\"good.html\">");
    const std::string empty = dir.Write("empty.html", "");
    const std::string large = dir.Write("large.html", std::string((1 << 20) + 1, 'x'));
    const std::string broken = dir.Write("broken.html", "<img src=\"gone.png\">");
    const std::string unreadable = dir.Write("unreadable.html", "<p>");
    const std::string none = dir.Folder("none");
    const std::string list = dir.Write("list", "");
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "unreadable.html");
    struct Case
    {
        std::vector<std::string> args;
        int rc; // without --exit-zero
        int rcZero; // with it
    } cases[] = {
        { { good, good }, kExitScanned, kExitScanned },
        { { good, empty }, kExitNotScanned, kExitScanned },
        { { "--format", "json", large, good }, kExitNotScanned, kExitScanned },
        { { "--output-dir", dir.File("out"), empty, good }, kExitNotScanned, kExitScanned },
        { { "--check", broken, good }, kExitMissing, kExitScanned },
        { { none }, kExitNotScanned, kExitScanned }, // no page found
        { { "--files-from", list }, kExitNotScanned, kExitScanned },
        { { empty, unreadable }, kExitFailed, kExitFailed },
        { { "-o", dir.File("no/such/out"), empty }, kExitFailed, kExitFailed },
        { { "--format", "yaml", good }, kExitUsage, kExitUsage },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { "-j1" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result plain = RunCommand(args, faulty);
        args.push_back("--exit-zero");
        const Result zero = RunCommand(args, faulty);
        EXPECT_EQ(plain.rc, c.rc) << c.args.back() << ": " << plain.err;
        EXPECT_EQ(zero.rc, c.rcZero) << c.args.back() << ": " << zero.err;
        EXPECT_EQ(zero.out, plain.out) << c.args.back();
        EXPECT_EQ(zero.err, plain.err) << c.args.back();
    }
}

TEST(ReportCommand, OutputDirHoldsEachPagesOwnReportMirroringTheTree)
{
    MemoryDir dir;
    dir.Folder("site/a/b");
    const std::string top = dir.Write("site/index.html", PageWithLinks(4));
    const std::string deep = dir.Write("site/a/b/page.HTM", PageWithLinks(9));
    const Result r = RunCommand({ "--output-dir", dir.File("out"), dir.File("site") }, dir.Disk());
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.ReadAll(dir.File("out/index.html.txt")), RunCommand({ top }, dir.Disk()).out);
    EXPECT_EQ(dir.ReadAll(dir.File("out/a/b/page.HTM.txt")), RunCommand({ deep }, dir.Disk()).out);
    const Result json
        = RunCommand({ "--format", "json", "--output-dir", dir.File("out"), deep }, dir.Disk());
    EXPECT_EQ(json.rc, 0) << json.err;
    EXPECT_EQ(dir.ReadAll(dir.File("out/page.HTM.json")),
              RunCommand({ "--format", "json", deep }, dir.Disk()).out);
}

// -o: the output goes to its file, which is replaced whole at the end; a run whose lone page
// cannot be read, and a run whose output cannot be written, leave the old file as it was.
TEST(ReportCommand, TheOutputFileIsReplacedWholeOnlyByARunThatWroteIt)
{
    MemoryDir dir;
    const std::string page = dir.Write("page.html", PageWithLinks(2));
    const std::string sOut = dir.File("out.txt");
    const std::string sReport = RunCommand({ page }, dir.Disk()).out;
    const Result r = RunCommand({ "-o", sOut, page }, dir.Disk());
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(dir.ReadAll(sOut), sReport);

    dir.Write("page.html", PageWithLinks(5));
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "page.html");
    EXPECT_EQ(RunCommand({ "-o", sOut, page }, faulty).rc, kExitFailed);
    EXPECT_EQ(dir.ReadAll(sOut), sReport);

    faulty.FailOn(platform::FaultyFileSystem::Op::WriteStream, "out.txt");
    const Result failed = RunCommand({ "-o", sOut, page }, faulty);
    EXPECT_EQ(failed.rc, kExitFailed);
    EXPECT_EQ(CountOf(failed.err, "Bericht nicht geschrieben: "), 1) << failed.err;
    EXPECT_NE(failed.err.find(sOut), std::string::npos) << failed.err;
    EXPECT_EQ(dir.ReadAll(sOut), sReport);
}

// A page's report that cannot be written below --output-dir is said; the others are written.
TEST(ReportCommand, AReportFileThatCannotBeWrittenIsSaidAndTheOthersAreWritten)
{
    MemoryDir dir;
    const std::string a = dir.Write("site/a.html", PageWithLinks(1));
    dir.Write("site/b.html", PageWithLinks(2));
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::WriteStream, "b.html.txt");
    const Result r = RunCommand({ "--output-dir", dir.File("out"), dir.File("site") }, faulty);
    EXPECT_EQ(r.rc, kExitFailed);
    EXPECT_EQ(CountOf(r.err, "Bericht nicht geschrieben: "), 1) << r.err;
    EXPECT_NE(r.err.find(dir.File("out/b.html.txt")), std::string::npos) << r.err;
    EXPECT_EQ(dir.ReadAll(dir.File("out/a.html.txt")), RunCommand({ a }, dir.Disk()).out);
    EXPECT_FALSE(dir.Exists(dir.File("out/b.html.txt")));
}

namespace {

// Standard output or error as a terminal would be: the bytes kept, the question answered yes.
class TerminalSink final : public platform::ByteSink
{
public:
    bool Write(std::string_view sBytes) override
    {
        mText += sBytes;
        return true;
    }
    bool Flush() override { return true; }
    bool IsTerminal() const override { return true; }
    std::string mText;
};

} // namespace

// A page named with an escape sequence would set the terminal's title through "==> PATH <=="
// and the messages: on a terminal the control bytes are shown escaped, elsewhere kept exactly.
TEST(ReportCommand, ControlBytesInNamesAreEscapedOnATerminalOnly)
{
    TempDir dir;
    const std::string sName = "t\x1b]0;pwned\x07.html";
    dir.Write(sName, "<a href=\"x\">");
    std::filesystem::create_directory(dir.File("sub\x1b[2J"));
    ASSERT_EQ(::chmod(dir.File("sub\x1b[2J").c_str(), 0), 0);
    const bool bRoot = ::geteuid() == 0; // root reads the folder whatever its bits

    TerminalSink out, err;
    RunReportCommand({ dir.Path() }, out, err, platform::RealFileSystem());
    EXPECT_NE(out.mText.find("==> " + dir.File("t\\033]0;pwned\\007.html") + " <==\r\n"),
              std::string::npos)
        << out.mText;
    // The report names the page as the header does.
    EXPECT_NE(out.mText.find("Datei: " + dir.File("t\\033]0;pwned\\007.html") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(out.mText.find('\x1b'), std::string::npos) << out.mText;
    if (!bRoot)
        EXPECT_NE(err.mText.find("sub\\033[2J"), std::string::npos) << err.mText;
    EXPECT_EQ(err.mText.find('\x1b'), std::string::npos) << err.mText;

    const Result plain = RunCommand({ dir.Path() }, platform::RealFileSystem());
    EXPECT_NE(plain.out.find("==> " + dir.File(sName) + " <==\r\n"), std::string::npos);
    EXPECT_NE(plain.out.find("Datei: " + dir.File(sName) + "\r\n"), std::string::npos);
    ::chmod(dir.File("sub\x1b[2J").c_str(), 0700);

    // "Datei nicht lesbar" names the page as well.
    platform::FaultyFileSystem faulty;
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "pwned");
    TerminalSink out2, err2;
    RunReportCommand({ dir.File(sName) }, out2, err2, faulty);
    EXPECT_EQ(err2.mText,
              "linzor-report: Datei nicht lesbar: read '" + dir.File("t\\033]0;pwned\\007.html")
                  + "': injected failure\n");
}

// A page's own bytes would clear the screen or set the title through its report: on a terminal
// its targets and scripts show their control bytes escaped, for one page as for several; JSON,
// the file of -o and the files below --output-dir keep the exact bytes.
TEST(ReportCommand, ControlBytesOfAPageAreEscapedInItsReportOnATerminalOnly)
{
    MemoryDir dir;
    const std::string page
        = dir.Write("p.html",
                    "<a href=\"\x1b[2Jx\">l</a><img src=\"i\xc2\x9b.png\">"
                    "<script src=\"s\x07.js\"></script><script>function f\x1b(a\x08){}</script>");
    const std::string other = dir.Write("q.html", "<a href=\"y\">");
    Result exact = RunCommand({ page }, dir.Disk());
    ASSERT_EQ(exact.rc, kExitScanned) << exact.err;
    ASSERT_NE(exact.out.find("\x1b[2Jx\r\n"), std::string::npos) << exact.out;
    std::string shown = exact.out;
    for (const auto& [sRaw, sEscaped] :
         std::vector<std::pair<std::string, std::string>> { { "\x1b", "\\033" },
                                                            { "\xc2\x9b", "\\302\\233" },
                                                            { "\x07", "\\007" },
                                                            { "\x08", "\\010" } })
        for (size_t at = shown.find(sRaw); at != std::string::npos;
             at = shown.find(sRaw, at + sEscaped.size()))
            shown.replace(at, sRaw.size(), sEscaped);
    ASSERT_NE(shown, exact.out);

    for (const std::vector<std::string>& args :
         { std::vector<std::string> { page }, { "-j1", page, other } }) {
        TerminalSink out, err;
        EXPECT_EQ(RunReportCommand(args, out, err, dir.Disk()), kExitScanned) << err.mText;
        EXPECT_NE(out.mText.find(shown), std::string::npos) << out.mText;
        // Only the report's own line ends are left of the control bytes.
        EXPECT_TRUE(std::all_of(out.mText.begin(), out.mText.end(), [](char c) {
            return c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x20;
        }));
    }

    TerminalSink json, jsonErr;
    RunReportCommand({ "--format", "json", page }, json, jsonErr, dir.Disk());
    EXPECT_EQ(json.mText, RunCommand({ "--format", "json", page }, dir.Disk()).out);

    TerminalSink none, noneErr;
    const std::string sFile = dir.File("out.txt");
    RunReportCommand({ "-o", sFile, page }, none, noneErr, dir.Disk());
    EXPECT_EQ(dir.ReadAll(sFile), exact.out);
    RunReportCommand({ "--output-dir", dir.File("reports"), page }, none, noneErr, dir.Disk());
    EXPECT_EQ(dir.ReadAll(dir.File("reports/p.html.txt")), exact.out);
    EXPECT_TRUE(none.mText.empty());
}

// A page whose output would pass 64 MiB is refused in every form as soon as that is certain: a
// message and exit 3; in JSON the line of a page not scanned stands for it, in its place.
TEST(ReportCommand, APageTooRichToReportIsRefusedInEveryForm)
{
    MemoryDir dir;
    dir.Write("a.html", PageWithLinks(2));
    std::string sHuge = "<STYLE>";
    for (int i = 0; i < 3400; ++i)
        sHuge += "@import url(";
    dir.Write("b.html", sHuge + ")</STYLE>");
    dir.Write("c.html", PageWithLinks(1));
    const Result json = RunCommand({ "--format", "json", dir.Path() }, dir.Disk());
    EXPECT_EQ(json.rc, 3);
    EXPECT_EQ(CountOf(json.err, "Bericht zu groß (über 64 MiB), nicht erstellt"), 1) << json.err;
    const std::string sRefused = "{\"file\":\"" + dir.File("b.html")
        + "\",\"outcome\":\"report_too_large\",\"length\":" + std::to_string(sHuge.size() + 9)
        + ",\"links\":[],\"images\":[],\"css\":[],\"script_tags\":false,\"scripts\":[]}\n";
    const size_t nAt = json.out.find(sRefused);
    ASSERT_NE(nAt, std::string::npos) << json.out;
    EXPECT_LT(json.out.find("a.html"), nAt);
    EXPECT_GT(json.out.find("c.html"), nAt);

    const Result text = RunCommand({ dir.Path() }, dir.Disk());
    EXPECT_EQ(text.rc, 3);
    EXPECT_EQ(CountOf(text.out, "==> "), 2);
    EXPECT_EQ(text.out.find("b.html"), std::string::npos);
}

// --check with args over dir's folder "site" in its four modes: alone, with --summary, with
// --output-dir and with both. Every mode is expected to end with the closing line of --check
// alone, which is given back; each run is handed to each with whether it was --check alone.
template<class Each>
std::string CheckInEveryMode(MemoryDir& dir, const std::vector<std::string>& args, Each&& each,
                             platform::FileSystem& disk)
{
    std::string sClosing; // the last message line of --check alone
    for (const bool bSummary : { false, true })
        for (const bool bOutputDir : { false, true }) {
            std::vector<std::string> run = args;
            run.push_back("--check");
            if (bSummary)
                run.push_back("--summary");
            if (bOutputDir)
                run.insert(run.end(), { "--output-dir", dir.File("out") });
            run.push_back(dir.File("site"));
            SCOPED_TRACE(std::string(bSummary ? "--summary " : "")
                         + (bOutputDir ? "--output-dir" : ""));
            const Result r = RunCommand(run, disk);
            const bool bAlone = !bSummary && !bOutputDir;
            each(r, bAlone);
            const std::string sLast = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
            if (bAlone)
                sClosing = sLast;
            EXPECT_EQ(sLast, sClosing);
        }
    return sClosing;
}

// The check reads each page itself, whatever becomes of its report or its part of the summary: a
// page too rich to report is checked as under --check alone, its problems named, its references
// counted.
TEST(ReportCommand, APageTooRichToReportIsCheckedAllTheSame)
{
    MemoryDir dir;
    dir.Folder("site");
    dir.Write("site/a.html", "<a href=\"b.html\">x</a>");
    std::string sHuge = "<a href=\"missing.html\">x</a><STYLE>";
    for (int i = 0; i < 3400; ++i)
        sHuge += "@import url(";
    dir.Write("site/b.html", sHuge + ")</STYLE>");
    // The style sheets that the page names in its chain are left unchecked.
    const std::string sClosing = CheckInEveryMode(
        dir, { "--exclude", "^@import" },
        [](const Result& r, bool bAlone) {
            EXPECT_EQ(r.rc, bAlone ? kExitMissing : kExitFailed);
            EXPECT_EQ(CountOf(r.out, "Ziel fehlt: missing.html"), 1) << r.out;
        },
        dir.Disk());
    EXPECT_NE(sClosing.find("geprüft: 2 Seiten"), std::string::npos) << sClosing;
}

// A page that cannot be read is not checked, and said so, in every mode of --check: with
// --summary and --output-dir the closing line counts it as --check alone does.
TEST(ReportCommand, APageThatCannotBeReadIsCountedAsNotCheckedInEveryMode)
{
    MemoryDir dir;
    dir.Folder("site");
    dir.Write("site/a.html", "<a href=\"b.html\">x</a>");
    dir.Write("site/b.html", "x");
    dir.Write("site/bad.html", "<a href=\"missing.html\">x</a>");
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    const std::string sClosing = CheckInEveryMode(
        dir, { "-j", "1" },
        [](const Result& r, bool) {
            EXPECT_EQ(r.rc, kExitFailed);
            EXPECT_EQ(CountOf(r.err, "Seite nicht geprüft, nicht lesbar"), 1) << r.err;
        },
        faulty);
    EXPECT_NE(sClosing.find("geprüft: 2 Seiten"), std::string::npos) << sClosing;
    EXPECT_NE(sClosing.find("nicht geprüft: 1 Seiten"), std::string::npos) << sClosing;
}

// Under --summary a page is held to what its own entries take in the summary, with or without
// --output-dir: one whose own output (report or JSON line) stays just under 64 MiB but whose
// summary lines would pass it is refused like a page whose own output passes (a message, exit 3,
// nothing of it in the summary; below --output-dir no report of it, in JSON the line of a page
// refused); the other pages still count, and are still written.
TEST(ReportCommand, APageTooRichForTheSummaryIsRefusedAndAddsNothing)
{
    struct Case
    {
        const char* sFormat;
        int nUnits; // of "@import url(", closed by one far ")"
        bool bOwnOutputPasses; // the page's own output is refused too
    } cases[] = {
        { "text", 3344, false },
        { "json", 3342, false },
        { "json", 3344, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sFormat) + " " + std::to_string(c.nUnits));
        const bool bJson = c.sFormat == std::string("json");
        const std::string sSuffix = bJson ? ".json" : ".txt";
        MemoryDir dir;
        dir.Folder("site");
        const std::string a = dir.Write("site/a.html", PageWithLinks(2));
        std::string sHuge = "<STYLE>";
        for (int i = 0; i < c.nUnits; ++i)
            sHuge += "@import url(";
        const std::string b = dir.Write("site/b.html", sHuge + ")</STYLE>");
        const Result own = RunCommand({ "--format", c.sFormat, b }, dir.Disk());
        ASSERT_EQ(own.rc, c.bOwnOutputPasses ? 3 : 0);
        const std::string sRefused = "{\"file\":\"" + b
            + "\",\"outcome\":\"report_too_large\",\"length\":" + std::to_string(sHuge.size() + 9)
            + ",\"links\":[],\"images\":[],\"css\":[],\"script_tags\":false,\"scripts\":[]}\n";
        // The summary of the other page alone, and of no page.
        const std::string sOfA
            = RunCommand({ "--summary", "--format", c.sFormat, a }, dir.Disk()).out;
        const std::string sOfNone = bJson
            ? ""
            : "Links - HREF: 0\n\nBilder - IMG: 0\n\nCSS - URL: 0\n\nJava - SCRIPT: 0\n";

        for (bool bOutputDir : { false, true }) {
            SCOPED_TRACE(bOutputDir ? "--output-dir" : "no --output-dir");
            const std::string out = dir.File(bOutputDir ? "out" : "none");
            std::vector<std::string> args = { "--summary", "--format", c.sFormat };
            if (bOutputDir)
                args.insert(args.end(), { "--output-dir", out });
            std::vector<std::string> many = args, one = args;
            many.push_back(dir.File("site"));
            one.push_back(b);

            const Result site = RunCommand(many, dir.Disk());
            EXPECT_EQ(site.rc, 3);
            EXPECT_EQ(CountOf(site.err, "Bericht zu groß (über 64 MiB), nicht erstellt"), 1)
                << site.err;
            // Compared whole, shown by its length: a summary holding the page passes 64 MiB.
            EXPECT_TRUE(site.out == sOfA) << site.out.size() << " bytes";
            if (bOutputDir) {
                EXPECT_EQ(dir.ReadAll(out + "/a.html" + sSuffix),
                          RunCommand({ "--format", c.sFormat, a }, dir.Disk()).out);
                if (bJson)
                    EXPECT_EQ(dir.ReadAll(out + "/b.html.json"), sRefused);
                else
                    EXPECT_FALSE(dir.Exists(out + "/b.html.txt"));
                dir.RemoveFilesBelow(out);
            }

            const Result lone = RunCommand(one, dir.Disk());
            EXPECT_EQ(lone.rc, 3);
            EXPECT_EQ(CountOf(lone.err, "Bericht zu groß"), 1) << lone.err;
            EXPECT_TRUE(lone.out == sOfNone) << lone.out.size() << " bytes";
            if (bOutputDir && !bJson)
                EXPECT_FALSE(dir.Exists(out + "/b.html.txt"));
        }
    }
}

// The scan and the check read a page by their own rules, in every mode of --check: both read
// exactly the path given (a name beginning with a blank included), the check sees the page's
// line ends (its places are those of --check alone, and a page over 1 MiB is checked), the scan
// passes over a hidden page. A page read for both is read once.
TEST(ReportCommand, TheScanAndTheCheckReadEachPageOnceByTheirOwnRulesInEveryMode)
{
    MemoryDir dir;
    dir.Folder("site");
    dir.Folder("extra");
    const std::string a = dir.Write(
        "site/a.html", "<p>\r\n\t<a href=\"gone-a.html\">\n\n  <img src=\"gone-b.png\">");
    std::string sBig = "<a href=\"gone-big.html\">";
    while (sBig.size() <= size_t(1) << 20)
        sBig += "\r\n\t<p>";
    dir.Write("site/big.html", sBig + "<img src=\"gone-end.png\">");
    const std::string blank = dir.Write("extra/ b.html", "<a href=\"gone-a.html\">");
    const std::string hidden = dir.Write("extra/.hidden.html", "<a href=\"gone-hidden.html\">");
    std::string sAlone; // the problems found by --check alone
    CheckInEveryMode(
        dir, { "-j", "1", blank, hidden },
        [&](const Result& r, bool bAlone) {
            EXPECT_EQ(r.rc, kExitMissing) << r.err;
            std::string sProblems;
            std::istringstream lines(r.out);
            for (std::string sLine; std::getline(lines, sLine);)
                if (sLine.find(": Ziel fehlt: ") != std::string::npos)
                    sProblems += sLine + "\n";
            if (bAlone)
                sAlone = sProblems;
            EXPECT_EQ(sProblems, sAlone);
            EXPECT_EQ(CountOf(r.err, "Seite nicht geprüft"), 0) << r.err;
            // The summary holds what the scan found: the page whose name begins with a blank,
            // nothing of
            // the hidden page and of the page over 1 MiB.
            if (r.out.find("Links - HREF: ") != std::string::npos) {
                EXPECT_NE(r.out.find("     2       2  gone-a.html\n"), std::string::npos) << r.out;
                EXPECT_EQ(r.out.find("  gone-hidden.html\n"), std::string::npos);
                EXPECT_EQ(r.out.find("  gone-big.html\n"), std::string::npos);
            }
        },
        dir.Disk());
    for (const std::string& sPlace :
         { a + ":2:11: Ziel fehlt: gone-a.html", a + ":4:13: Ziel fehlt: gone-b.png",
           dir.File("site/big.html") + ":1:10: Ziel fehlt: gone-big",
           hidden + ":1:10: Ziel fehlt: gone-hidden.html",
           blank + ":1:10: Ziel fehlt: gone-a.html" })
        EXPECT_NE(sAlone.find(sPlace), std::string::npos) << sPlace << "\n" << sAlone;
    EXPECT_EQ(CountOf(sAlone, "Ziel fehlt: "), 6) << sAlone;

    // Each page is read once in every mode: the scan reads three (not the hidden one), the check
    // alone four, both together four.
    platform::FaultyFileSystem counting(dir.Disk());
    struct Case
    {
        std::vector<std::string> mode;
        int nReads;
    } cases[] = {
        { {}, 3 },
        { { "--summary" }, 3 },
        { { "--output-dir", dir.File("counted") }, 3 },
        { { "--check" }, 4 },
        { { "--check", "--summary" }, 4 },
        { { "--check", "--output-dir", dir.File("counted") }, 4 },
        { { "--check", "--summary", "--output-dir", dir.File("counted") }, 4 },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.mode;
        args.insert(args.end(), { "-j", "1", hidden, blank, dir.File("site") });
        SCOPED_TRACE(c.mode.size() > 1 ? c.mode[0] + " " + c.mode[1] : "");
        const int nBefore = counting.Calls(platform::FaultyFileSystem::Op::ReadFile);
        RunCommand(args, counting);
        EXPECT_EQ(counting.Calls(platform::FaultyFileSystem::Op::ReadFile) - nBefore, c.nReads);
    }
}

namespace {

std::string WarcRecord(const std::string& sType, const std::string& sUri, const std::string& sBody)
{
    const std::string sBlock = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n" + sBody;
    return "WARC/1.0\r\nWARC-Type: " + sType + "\r\nWARC-Target-URI: " + sUri
        + "\r\nWARC-Date: 2024-05-06T07:08:09Z\r\nContent-Length: " + std::to_string(sBlock.size())
        + "\r\n\r\n" + sBlock + "\r\n\r\n";
}

} // namespace

// An archive's pages come framed by their URIs, in the records' order with any number of
// workers, beside the pages of ordinary files; a read that fails midway is named, and what
// was read before it stays.
TEST(ReportCommand, ArchivesStandForTheirPagesAndAFailedReadIsNamed)
{
    MemoryDir dir;
    std::string sArchive;
    for (int i = 0; i < 50; ++i)
        sArchive += WarcRecord(i % 5 ? "response" : "request", "http://h/" + std::to_string(i),
                               PageWithLinks(i % 9));
    dir.Write("crawl.warc", sArchive);
    dir.Write("page.html", PageWithLinks(3));
    const Result one
        = RunCommand({ "-j", "1", dir.File("page.html"), dir.File("crawl.warc") }, dir.Disk());
    ASSERT_EQ(one.rc, 0) << one.err;
    EXPECT_EQ(CountOf(one.out, "==> http://h/"), 40);
    EXPECT_EQ(one.out.find("==> " + dir.File("page.html") + " <==\r\n"), 0u);
    EXPECT_LT(one.out.find("==> http://h/1 <=="), one.out.find("==> http://h/49 <=="));
    EXPECT_EQ(one.err,
              "linzor-report: WARC-Archiv " + dir.File("crawl.warc")
                  + ": 40 Seiten, 10 andere Sätze\n");
    for (const char* jobs : { "2", "8" }) {
        const Result many
            = RunCommand({ "-j", jobs, dir.File("page.html"), dir.File("crawl.warc") }, dir.Disk());
        EXPECT_TRUE(many.out == one.out && many.err == one.err && many.rc == 0) << jobs;
    }
    const Result json = RunCommand({ "--format", "json", dir.File("crawl.warc") }, dir.Disk());
    EXPECT_NE(
        json.out.find(",\"record\":{\"uri\":\"http://h/1\",\"date\":\"2024-05-06T07:08:09Z\","
                      "\"offset\":"
                      + std::to_string(WarcRecord("request", "http://h/0", PageWithLinks(0)).size())
                      + ","),
        std::string::npos);

    // The first read gives the whole file; the one after it, which would find its end, fails.
    platform::FaultyFileSystem faulty(dir.Disk());
    faulty.FailOn(platform::FaultyFileSystem::Op::ReadSequential, "crawl.warc", 1);
    const Result failed = RunCommand({ dir.File("crawl.warc") }, faulty);
    EXPECT_EQ(failed.rc, 3);
    EXPECT_EQ(CountOf(failed.out, "==> http://h/"), 40);
    EXPECT_NE(failed.err.find("linzor-report: Datei nicht lesbar: read "), std::string::npos)
        << failed.err;

    // Archives do not go with --check or --output-dir.
    for (const char* sOption : { "--check", "--output-dir" }) {
        std::vector<std::string> args { sOption };
        if (std::string(sOption) == "--output-dir")
            args.push_back(dir.File("reports"));
        args.push_back(dir.File("crawl.warc"));
        EXPECT_EQ(RunCommand(args, dir.Disk()).rc, 2) << sOption;
    }
}
