// Lists of paths for --files-from: how they are split, and the command run on them.

#include "cli/ExitStatus.h"
#include "cli/PathListInput.h"
#include "cli/ReportCommand.h"
#include "platform/ByteSink.h"
#include "tests/MemoryDir.h"

#include <gtest/gtest.h>

using testing_support::MemoryDir;

namespace {

using Paths = std::vector<std::string>;

TEST(PathListInput, SplitsLinesOrNulSeparatedEntriesByteForByte)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string sList;
        bool bNul;
        Paths expected;
        size_t nNulEntry = 0;
    };
    const Case cases[] = {
        { "a.html\nb c.html\n", false, { "a.html", "b c.html" } },
        { "a.html\nlast", false, { "a.html", "last" } },
        { "\n\na\n\n", false, { "a" } }, // empty lines name nothing
        { " a \r\n", false, { " a \r" } }, // blanks and CR belong to the path
        { "", false, {} },
        { "a\nb\0c\0"s, true, { "a\nb", "c" } }, // a line end is part of a NUL-separated path
        { "\0\0x"s, true, { "x" } },
        // A NUL in a line refuses the whole list, naming the line (empty ones counted).
        { "a\0b"s, false, {}, 1 },
        { "a\n\nb\nc\0d\ne\0"s, false, {}, 4 },
        { "site/a.html\0site/b.html\0"s, false, {}, 1 }, // find -print0 read by lines
    };
    for (const Case& c : cases) {
        Paths paths { "before" };
        EXPECT_EQ(SplitPathList(c.sList, c.bNul, paths), c.nNulEntry) << c.sList;
        Paths expected { "before" };
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(paths, expected) << c.sList;
    }
}

// A list that cannot be opened, and a folder, which opens and cannot be read, are errors that
// name the list; nothing of them is taken.
TEST(PathListInput, AListThatCannotBeOpenedOrReadIsAnError)
{
    MemoryDir dir;
    const std::string sFolder = dir.Folder("folder.txt");
    for (const std::string& sList : { dir.File("missing.txt"), sFolder }) {
        Paths paths;
        size_t nNulEntry = 0;
        const platform::Status status = ReadPathList(dir.Disk(), sList, false, paths, nNulEntry);
        EXPECT_FALSE(status.ok()) << sList;
        EXPECT_NE(status.ToString().find(sList), std::string::npos) << status.ToString();
        EXPECT_TRUE(paths.empty());
    }
}

// What the reader gives for a list, step by step: paths, entries passed over, the end or the
// failure that ends it.
std::vector<std::string> ReadSteps(MemoryDir& dir, const std::string& sList, bool bNul)
{
    const std::string list = dir.Write("steps", sList);
    std::unique_ptr<PathListReader> reader;
    EXPECT_TRUE(PathListReader::Open(dir.Disk(), list, bNul, reader).ok());
    std::vector<std::string> steps;
    std::string sPath, sWhy;
    for (;;) {
        switch (reader->Next(sPath, sWhy)) {
        case PathListReader::Step::Path:
            steps.push_back(sPath.size() > 100 ? "long path" : sPath);
            continue;
        case PathListReader::Step::Passed:
            steps.push_back("passed: " + sWhy);
            continue;
        case PathListReader::Step::Failed:
            steps.push_back("failed: " + sWhy);
            return steps;
        case PathListReader::Step::End:
            return steps;
        }
    }
}

// Read as it comes, a list gives the paths SplitPathList gives, one by one; what it refuses
// comes where it is: the paths before a line holding a NUL stand, and the list ends there; an
// entry too long to name a page is passed over, without being held, and the list goes on; a
// list of nothing but separators ends once it passes its bound.
TEST(PathListInput, AListReadAsItComesGivesItsPathsOneByOne)
{
    using namespace std::string_literals;
    const std::string sLong(kMaxListEntryBytes, 'a');
    const std::string sTooLong(kMaxListEntryBytes + 1, 'a');
    struct Case
    {
        std::string sList;
        bool bNul;
        Paths expected;
    };
    const Case cases[] = {
        { "a.html\nb c.html\n", false, { "a.html", "b c.html" } },
        { "a.html\nlast", false, { "a.html", "last" } },
        { "\n\na\n\n", false, { "a" } },
        { " a \r\n", false, { " a \r" } },
        { "", false, {} },
        { "a\nb\0c\0"s, true, { "a\nb", "c" } },
        { "\0\0x"s, true, { "x" } },
        { "a\n\nb\nc\0d\ne\0"s,
          false,
          { "a", "b", "failed: Pfadliste: Eintrag 4 enthält ein NUL-Byte (mit -0 lesen?)" } },
        { "\0"s, false, { "failed: Pfadliste: Eintrag 1 enthält ein NUL-Byte (mit -0 lesen?)" } },
        { sLong + "\nb", false, { "long path", "b" } },
        { "a\n" + sTooLong + "\nb\n" + sTooLong,
          false,
          { "a", "passed: Pfadliste: Eintrag 2 länger als 4 MiB, übergangen", "b",
            "passed: Pfadliste: Eintrag 4 länger als 4 MiB, übergangen" } },
        { "a"s + std::string(kMaxListGapBytes, '\0'), true, { "a" } },
        { "a"s + std::string(kMaxListGapBytes + 2, '\0') + "b",
          true,
          { "a", "failed: Pfadliste: 64 MiB ohne einen Pfad, nicht weiter gelesen" } },
    };
    MemoryDir dir;
    for (const Case& c : cases)
        EXPECT_EQ(ReadSteps(dir, c.sList, c.bNul), c.expected) << c.sList.substr(0, 40);
}

struct CommandRun
{
    int rc;
    std::string out;
    std::string err;
};

CommandRun RunCommand(const std::vector<std::string>& args, platform::FileSystem& disk)
{
    platform::StringSink out, err;
    const int rc = RunReportCommand(args, out, err, disk);
    return { rc, out.Text(), err.Text() };
}

TEST(PathListInput, TheCommandScansTheListedPagesAfterThoseOfTheCommandLine)
{
    MemoryDir dir;
    const std::string a = dir.Write("a.html", "<a href=\"x\">");
    const std::string b = dir.Write("b.html", "<img src=\"y\">");
    dir.Folder("sub");
    const std::string c = dir.Write("sub/c.html", "<a href=\"z\">");
    const std::string list = dir.Write("list", b + "\n" + dir.File("sub") + "\n");
    const CommandRun r = RunCommand({ "--format", "json", "--files-from", list, a }, dir.Disk());
    EXPECT_EQ(r.rc, kExitScanned) << r.err;
    const size_t pa = r.out.find(a), pb = r.out.find(b), pc = r.out.find(c);
    ASSERT_NE(pc, std::string::npos) << r.out; // a folder in the list stands for its pages
    EXPECT_LT(pa, pb);
    EXPECT_LT(pb, pc);

    const std::string nul = dir.Write("nul", std::string(a) + '\0');
    const CommandRun one = RunCommand({ "-0", "--files-from", nul }, dir.Disk());
    EXPECT_EQ(one.rc, kExitScanned) << one.err;
    // One page from a list still has its header: a pipe stage always sees the same form.
    EXPECT_EQ(one.out.rfind("==> " + a + " <==\r\n", 0), 0u) << one.out;
}

// A path named on the command line or in the list is the page's exact path: a name beginning or
// ending with a blank is found, and blanks added around a name name another page.
TEST(PathListInput, APathNamedIsTakenWithTheBlanksAroundIt)
{
    MemoryDir dir;
    const std::string lead = dir.Write(" lead.html", "<a href=\"x\">");
    const std::string trail = dir.Write("trail.html ", "<a href=\"x\">");
    const std::string plain = dir.Write("plain.html", "<a href=\"x\">");
    const std::string lines = dir.Write("lines", lead + "\n" + trail + "\n" + plain + " \n");
    const std::string nuls = dir.Write("nuls", lead + '\0' + trail + '\0' + plain + ' ' + '\0');
    const std::vector<std::vector<std::string>> runs = {
        { "--format", "json", lead, trail, plain + " " },
        { "--format", "json", "--files-from", lines },
        { "--format", "json", "-0", "--files-from", nuls },
    };
    for (const std::vector<std::string>& args : runs) {
        const CommandRun r = RunCommand(args, dir.Disk());
        SCOPED_TRACE(args.back());
        EXPECT_EQ(r.rc, kExitNotScanned) << r.err;
        EXPECT_NE(r.out.find("{\"file\":\"" + lead + "\",\"outcome\":\"scanned\""),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("{\"file\":\"" + trail + "\",\"outcome\":\"scanned\""),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("{\"file\":\"" + plain + " \",\"outcome\":\"not_found\""),
                  std::string::npos)
            << r.out;
    }
}

// A list of find -print0 read without -0 is one line holding NULs: the disk would read the
// first page under the cut name and write its report over another page's. It is refused
// before anything is read or written; so is an argument holding a NUL.
TEST(PathListInput, APathHoldingANulIsRefusedBeforeAnythingIsWritten)
{
    MemoryDir dir;
    const std::string a = dir.Write("a.html", "<a href=\"x\">");
    const std::string b = dir.Write("b.html", "<img src=\"y\">");
    const std::string sOut = dir.Folder("out");
    const std::string sOld = dir.Write("out/b.html.txt", "old report");
    const std::string list = dir.Write("list", a + '\0' + b + '\0');
    struct Case
    {
        std::vector<std::string> args;
        int rc;
        std::string sMessage;
    };
    const Case cases[] = {
        { { "--output-dir", sOut, "--files-from", list },
          kExitFailed,
          "Pfadliste: Eintrag 1 enthält ein NUL-Byte (mit -0 lesen?)\n" },
        { { "--output-dir", sOut, a + '\0' + b }, kExitUsage, "Argument 3 enthält ein NUL-Byte" },
        { { "--output-dir", sOut + '\0' + "x", a, b },
          kExitUsage,
          "Argument 2 enthält ein NUL-Byte" },
    };
    for (const Case& c : cases) {
        const CommandRun r = RunCommand(c.args, dir.Disk());
        EXPECT_EQ(r.rc, c.rc) << c.sMessage << ": " << r.err;
        EXPECT_NE(r.err.find(c.sMessage), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(dir.ReadAll(sOld), "old report");
        EXPECT_FALSE(dir.Exists(sOut + "/a.html.txt"));
        EXPECT_FALSE(dir.Exists(sOut + "/b.html"));
    }
    // With -0 the same list is two pages, each with its own report.
    const CommandRun r
        = RunCommand({ "-0", "--output-dir", sOut, "--files-from", list }, dir.Disk());
    EXPECT_EQ(r.rc, kExitScanned) << r.err;
    EXPECT_NE(dir.ReadAll(sOld), "old report");
    EXPECT_TRUE(dir.Exists(sOut + "/a.html.txt"));
}

TEST(PathListInput, WrongUseAndAnUnreadableListAreTold)
{
    MemoryDir dir;
    const std::string empty = dir.Write("empty", "");
    struct Case
    {
        std::vector<std::string> args;
        int rc;
        std::string sMessage;
    };
    const Case cases[] = {
        { { "-0", dir.File("a.html") }, kExitUsage, "-0 gilt nur zusammen mit --files-from" },
        { { "--files-from", "" }, kExitUsage, "--files-from braucht eine Datei" },
        { { "--files-from", "a", "--files-from", "b" }, kExitUsage, "nur einmal" },
        { { "--files-from", dir.File("none") }, kExitFailed, "Pfadliste nicht lesbar" },
        { { "--files-from", empty }, kExitNotScanned, "keine Seite gefunden" },
    };
    for (const Case& c : cases) {
        const CommandRun r = RunCommand(c.args, dir.Disk());
        EXPECT_EQ(r.rc, c.rc) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.sMessage), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// Past the first pages, what the list refuses comes where it is: the pages before it are
// reported, the run ends failed. An entry passed over is told and the run goes on.
TEST(PathListInput, WhatTheListRefusesLaterComesWhereItIs)
{
    using namespace std::string_literals;
    MemoryDir dir;
    const std::string a = dir.Write("a.html", "<a href=\"x\">");
    const std::string b = dir.Write("b.html", "<img src=\"y\">");
    const std::string c = dir.Write("c.html", "<img src=\"z\">");
    const std::string nul = dir.Write("nul", a + "\n" + b + "\n" + c + "\0\n"s);
    const CommandRun r = RunCommand({ "--files-from", nul }, dir.Disk());
    EXPECT_EQ(r.rc, kExitFailed);
    EXPECT_NE(r.out.find(a), std::string::npos);
    EXPECT_NE(r.out.find(b), std::string::npos);
    EXPECT_EQ(r.out.find(c), std::string::npos);
    EXPECT_EQ(r.err, "linzor-report: Pfadliste: Eintrag 3 enthält ein NUL-Byte (mit -0 lesen?)\n");

    const std::string longList
        = dir.Write("long", a + "\n" + std::string(kMaxListEntryBytes + 1, 'x') + "\n" + b + "\n");
    const CommandRun passed
        = RunCommand({ "--format", "json", "--files-from", longList }, dir.Disk());
    EXPECT_EQ(passed.rc, kExitFailed);
    EXPECT_NE(passed.out.find(a), std::string::npos);
    EXPECT_NE(passed.out.find(b), std::string::npos);
    EXPECT_LT(passed.out.size() + passed.err.size(), size_t(4096));
    EXPECT_NE(passed.err.find("Pfadliste: Eintrag 2 länger als 4 MiB, übergangen"),
              std::string::npos)
        << passed.err;
}

} // namespace
