#include "check/SiteCheck.h"

#include "cli/ExitStatus.h"
#include "forms/CheckWriters.h"
#include "platform/FaultyFileSystem.h"
#include "tests/MemoryDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

const TextProblemWriter kTextForm;
const JsonProblemWriter kJsonForm;

using testing_support::MemoryDir;

PageJob Job(const MemoryDir& dir, const std::string& sName)
{
    return { dir.File(sName), dir.Path(), sName, true };
}

size_t LineCount(const std::string& s)
{
    return static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
}

// A remote check that keeps what it is given and finds the second place broken.
class RecordingRemoteChecker final : public RemoteChecker
{
public:
    std::vector<RemoteReference> seen;
    void Add(const RemoteReference& reference) override { seen.push_back(reference); }
    int Run(const std::function<void(const CheckProblem&)>& report) override
    {
        CheckProblem p;
        p.sPage = seen.at(1).sPage;
        p.nLine = seen.at(1).nLine;
        p.nColumn = seen.at(1).nColumn;
        p.sTarget = seen.at(1).sTarget;
        p.sPath = seen.at(1).sUrl;
        p.kind = ProblemKind::RemoteBroken;
        p.nStatus = 404;
        report(p);
        return kExitScanned;
    }
};

// The remote check's seam: it gets every http and https reference of a page, resolved against
// the base, with its place, in the output's order; what it finds comes out once all pages ran.
TEST(SiteCheck, RemoteReferencesGoThroughTheSeamWithTheirPlaces)
{
    MemoryDir dir;
    dir.Write("p.html",
              "<a href=gone.html></a>\n<a href=\"https://example.org/a#f\"></a>\n"
              "<base href=\"http://example.net/docs/\"><img src=\"../i.png\">");
    RecordingRemoteChecker remote;
    std::vector<RemoteReference>& seen = remote.seen;
    SiteCheckOptions options;
    options.remote = &remote;
    const std::vector<PageJob> pages = { Job(dir, "p.html") };
    SiteCheck check(dir.Disk(), dir.Disk(), kJsonForm, std::move(options), pages);
    CheckOutput page = check.CheckPage(pages[0]);
    EXPECT_EQ(page.sOut, "");
    EXPECT_EQ(check.InOrder(std::move(page.sOut), std::move(page.remote)), "");
    const CheckOutput out = check.Finish();
    // The remote base applies to every relative reference of the page, those before it too.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sUrl, "http://example.net/docs/gone.html");
    EXPECT_EQ(seen[0].nLine, 1);
    EXPECT_EQ(seen[0].nColumn, 9);
    EXPECT_EQ(seen[1].sUrl, "https://example.org/a#f");
    EXPECT_EQ(seen[1].nLine, 2);
    EXPECT_EQ(seen[1].nColumn, 10);
    EXPECT_EQ(seen[2].sUrl, "http://example.net/i.png");
    EXPECT_EQ(out.nExit, kExitMissing);
    const std::string sPage = dir.File("p.html");
    EXPECT_EQ(out.sOut,
              "{\"page\":\"" + sPage
                  + "\",\"line\":2,\"column\":10,\"target\":\"https://example.org/a#f\","
                    "\"path\":\"https://example.org/a#f\",\"problem\":\"remote_broken\","
                    "\"status\":404}\n");
}

TEST(SiteCheck, OrphansLeaveOutEntriesAndTheRootIndex)
{
    MemoryDir dir;
    dir.Write("index.html", "<a href=\"a.html\">");
    dir.Write("a.html", "<a href=\"a.html#x\" id=x>");
    dir.Write("b.html", "<a href=\"b.html\">"); // a page naming itself is still an orphan
    dir.Write("c.html", "");
    dir.Write("d.html", "");
    SiteCheckOptions options;
    options.bOrphans = true;
    options.entries = { dir.File("d.html") };
    const std::vector<PageJob> pages = { Job(dir, "a.html"), Job(dir, "b.html"), Job(dir, "c.html"),
                                         Job(dir, "d.html"), Job(dir, "index.html") };
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, std::move(options), pages);
    for (const PageJob& job : pages)
        EXPECT_EQ(check.CheckPage(job).sOut, "") << job.sPath;
    const CheckOutput rest = check.Finish();
    EXPECT_EQ(rest.sOut,
              dir.File("b.html") + ":1:1: keine andere Seite verweist auf diese\n"
                  + dir.File("c.html") + ":1:1: keine andere Seite verweist auf diese\n");
    EXPECT_EQ(rest.nExit, kExitMissing);
}

// What keeps a page from being an orphan besides a checked reference: a reference that --exclude
// leaves unchecked, a meta refresh that leads elsewhere (unless redirects count), an --entry by
// pattern. A page that refreshes itself, or names itself through an excluded reference, is still
// one.
TEST(SiteCheck, OrphansCountExcludedLinksAndLeaveOutRedirectsAndEntriesByPattern)
{
    MemoryDir dir;
    dir.Write("index.html", "<a href=\"lines.html#12-14\"><a href=\"gone.html#5\">");
    dir.Write("lines.html", "");
    dir.Write("moved.html", "<meta http-equiv=refresh content=\"0; url=lines.html\">");
    dir.Write("away.html", "<meta http-equiv=refresh content=\"0; url=https://example.org/\">");
    dir.Write("again.html", "<meta http-equiv=refresh content=\"5; url=again.html\">");
    dir.Write("self.html", "<a href=\"self.html#7\">");
    dir.Write("start/a.html", "");
    dir.Write("start/deeper/b.html", "");
    dir.Write("sub/index.html", "");
    dir.Write("folder.html", "<a href=\"sub#9\">");
    const std::vector<std::string> names
        = { "again.html", "away.html", "folder.html",  "index.html",          "lines.html",
            "moved.html", "self.html", "start/a.html", "start/deeper/b.html", "sub/index.html" };
    struct Case
    {
        bool bRedirectsToo;
        std::vector<std::string> orphans;
    };
    const Case cases[] = {
        { false, { "again.html", "folder.html", "self.html", "start/deeper/b.html" } },
        { true,
          { "again.html", "away.html", "folder.html", "moved.html", "self.html",
            "start/deeper/b.html" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bRedirectsToo ? "redirects too" : "no redirects");
        SiteCheckOptions options;
        options.bOrphans = true;
        options.bOrphanRedirects = c.bRedirectsToo;
        options.entries = { dir.Path() + "/start/*.html" };
        std::string sWhy;
        options.excludes.push_back(text::ExtendedRegex::Compile("#[0-9]+(-[0-9]+)?$", sWhy));
        std::vector<PageJob> pages;
        for (const std::string& sName : names)
            pages.push_back(Job(dir, sName));
        SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, std::move(options), pages);
        for (const PageJob& job : pages)
            EXPECT_EQ(check.CheckPage(job).sOut, "") << job.sPath;
        std::string sExpected;
        for (const std::string& sName : c.orphans)
            sExpected += dir.File(sName) + ":1:1: keine andere Seite verweist auf diese\n";
        EXPECT_EQ(check.Finish().sOut, sExpected);
    }
}

// A page named alone follows ".." above its folder into the file system, where it really is;
// "/x" still starts from its folder, and what stays below it is spelled from there. Found in a
// folder, or with a root given, the same page is clamped at the root.
TEST(SiteCheck, APageNamedAloneHasTheFileSystemAboveIt)
{
    MemoryDir dir("/docs");
    dir.Write("std/vec/Vec.html",
              "<a href=\"../../core/a.html\"></a>\n<a href=\"../../core/gone.html\"></a>\n"
              "<a href=\"../%2e%2e/core/a.html\"></a>\n<a href=\"/../up.html\"></a>\n"
              "<a href=\"../vec/x.html\"></a>\n<a href=\"../../std/vec/Vec.html#i\" id=i></a>");
    dir.Write("core/a.html", "");
    dir.Write("std/vec/x.html", "");
    dir.Write("based.html", "<base href=\"../docs/std/\"><a href=\"../core/a.html\"></a>");
    dir.Disk().AddLink("/link", "/docs/std");
    const PageJob alone { "/docs/std/vec/Vec.html", "/docs/std/vec", "Vec.html", false };
    const PageJob throughLink { "/link/vec/Vec.html", "/link/vec", "Vec.html", false };
    const PageJob found { "/docs/std/vec/Vec.html", "/docs/std", "vec/Vec.html", true };
    const PageJob based { "/docs/based.html", "/docs", "based.html", false };
    struct Case
    {
        const PageJob& job;
        std::string sRoot; // --root
        std::string sOut;
    };
    const Case cases[] = {
        { alone, "",
          "/docs/std/vec/Vec.html:2:10: Ziel fehlt: ../../core/gone.html (gesucht: "
          "/docs/core/gone.html)\n"
          "/docs/std/vec/Vec.html:4:10: Ziel fehlt: /../up.html (gesucht: "
          "/docs/std/vec/up.html)\n" },
        { throughLink, "",
          "/link/vec/Vec.html:2:10: Ziel fehlt: ../../core/gone.html (gesucht: "
          "/docs/core/gone.html)\n"
          "/link/vec/Vec.html:4:10: Ziel fehlt: /../up.html (gesucht: /link/vec/up.html)\n" },
        { found, "",
          "/docs/std/vec/Vec.html:1:10: Ziel fehlt: ../../core/a.html (gesucht: "
          "/docs/std/core/a.html)\n"
          "/docs/std/vec/Vec.html:2:10: Ziel fehlt: ../../core/gone.html (gesucht: "
          "/docs/std/core/gone.html)\n"
          "/docs/std/vec/Vec.html:3:10: Ziel fehlt: ../%2e%2e/core/a.html (gesucht: "
          "/docs/std/core/a.html)\n"
          "/docs/std/vec/Vec.html:4:10: Ziel fehlt: /../up.html (gesucht: /docs/std/up.html)\n"
          "/docs/std/vec/Vec.html:6:10: Ziel fehlt: ../../std/vec/Vec.html#i (gesucht: "
          "/docs/std/std/vec/Vec.html)\n" },
        { alone, "/docs/std",
          "/docs/std/vec/Vec.html:1:10: Ziel fehlt: ../../core/a.html (gesucht: "
          "/docs/std/core/a.html)\n"
          "/docs/std/vec/Vec.html:2:10: Ziel fehlt: ../../core/gone.html (gesucht: "
          "/docs/std/core/gone.html)\n"
          "/docs/std/vec/Vec.html:3:10: Ziel fehlt: ../%2e%2e/core/a.html (gesucht: "
          "/docs/std/core/a.html)\n"
          "/docs/std/vec/Vec.html:4:10: Ziel fehlt: /../up.html (gesucht: /docs/std/up.html)\n"
          "/docs/std/vec/Vec.html:6:10: Ziel fehlt: ../../std/vec/Vec.html#i (gesucht: "
          "/docs/std/std/vec/Vec.html)\n" },
        { based, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job.sPath + " in " + c.job.sRoot + (c.job.bFound ? ", found" : ", alone")
                     + " --root " + c.sRoot);
        SiteCheckOptions options;
        options.sRoot = c.sRoot;
        const std::vector<PageJob> pages = { c.job };
        SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, std::move(options), pages);
        EXPECT_EQ(check.CheckPage(c.job).sOut, c.sOut);
    }
}

// A style sheet that a page links and that is no regular file is named as a page would be, and
// gives the exit status of a page that is not checked; the others' problems still count.
TEST(SiteCheck, ALinkedStyleSheetThatIsAFolderIsNamedAsNotChecked)
{
    MemoryDir dir;
    dir.Folder("d.css");
    dir.Write("p.html", "<link rel=stylesheet href=d.css><style>@import 'e.css';</style>");
    dir.Write("e.css", "@import url(d.css);");
    const std::vector<PageJob> pages = { Job(dir, "p.html") };
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    EXPECT_EQ(check.CheckPage(pages[0]).nExit, kExitScanned);
    const CheckOutput rest = check.Finish();
    EXPECT_EQ(rest.sErr,
              "linzor-report: Stylesheet nicht geprüft, ein Ordner: " + dir.File("d.css") + "\n");
    EXPECT_EQ(rest.nExit, kExitNotScanned);
    EXPECT_NE(check.ClosingLine().find("1 Stylesheets"), std::string::npos) << check.ClosingLine();
}

// A worker keeps a few answers of what paths are; a later check on the same thread must not
// take them, as the files may have changed in between. Also what several workers asking for
// one target page at once see: its ids, read by one of them.
TEST(SiteCheck, AnswersOfOneCheckAreNotTakenByTheNext)
{
    MemoryDir dir;
    dir.Write("p.html", "<a href=\"t.html\"></a><a href=\"t.html#x\"></a>");
    const std::vector<PageJob> pages = { Job(dir, "p.html") };
    {
        SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
        EXPECT_EQ(check.CheckPage(pages[0]).nExit, kExitMissing);
    }
    dir.Write("t.html", "<p id=x>");
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    const CheckOutput out = check.CheckPage(pages[0]);
    EXPECT_EQ(out.sOut, "");
    EXPECT_EQ(out.nExit, 0);
}

TEST(SiteCheck, PagesAskingForOneTargetAtOnceAllGetItsIds)
{
    MemoryDir dir;
    std::string sTarget;
    for (int i = 0; i < 2000; ++i)
        sTarget += "<p id=i" + std::to_string(i) + '>';
    dir.Write("t.html", sTarget);
    std::vector<PageJob> pages;
    for (int i = 0; i < 16; ++i) {
        std::string sName = "p";
        sName += std::to_string(i);
        sName += ".html";
        std::string sPage = "<a href=\"t.html#i";
        sPage += std::to_string(i * 100);
        sPage += "\"></a><a href=\"t.html#none\"></a>";
        dir.Write(sName, sPage);
        pages.push_back(Job(dir, sName));
    }
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    std::vector<CheckOutput> outs(pages.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pages.size(); ++i)
        threads.emplace_back([&, i] { outs[i] = check.CheckPage(pages[i]); });
    for (std::thread& t : threads)
        t.join();
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(LineCount(outs[i].sOut), 1u) << pages[i].sPath << ": " << outs[i].sOut;
}

// A target whose ids alone pass a sixteenth of the cache, named by many pages checked before
// it: read once, whatever shards the pages' own ids fall in.
TEST(SiteCheck, ATargetOfManyIdsIsReadOnceForAllPagesNamingIt)
{
    MemoryDir dir;
    std::string sTarget;
    for (int i = 0; i < 400000; ++i)
        sTarget += "<p id=i" + std::to_string(1000000 + i) + '>';
    dir.Write("t.html", sTarget);
    std::vector<PageJob> pages;
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i) {
        const std::string sName = "p" + std::to_string(i) + ".html";
        contents.push_back("<p id=own" + std::to_string(i) + "><a href=\"t.html#i"
                           + std::to_string(1000000 + i * 1000) + "\"></a>");
        dir.Write(sName, contents.back());
        pages.push_back(Job(dir, sName));
    }
    platform::FaultyFileSystem disk(dir.Disk());
    SiteCheck check(disk, dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    for (size_t i = 0; i < pages.size(); ++i) {
        const CheckOutput out = check.CheckPage(pages[i], contents[i]);
        ASSERT_EQ(out.sOut, "") << pages[i].sPath;
    }
    EXPECT_EQ(disk.Calls(platform::FaultyFileSystem::Op::ReadFile), 1);
}

// A page whose problems would pass the limit gives none of them, at once, and says so; the
// problems counted are those written up to the one that passed it.
TEST(SiteCheck, APageWhoseProblemsPassTheLimitGivesNone)
{
    MemoryDir dir;
    dir.Write("one.html", "<a href=x>");
    const std::string sMany = std::string(300, 'p') + ".html";
    std::string sPage;
    for (int i = 0; i < 240000; ++i)
        sPage += "<a href=x>";
    dir.Write(sMany, sPage);
    const std::vector<PageJob> pages = { Job(dir, "one.html"), Job(dir, sMany) };
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    // The small page's problem, "PATH:1:9: ...": the large page's differ in path and column.
    const std::string sOne = check.CheckPage(pages[0]).sOut;
    const size_t nRest = sOne.size() - pages[0].sPath.size() - std::string(":1:9").size();
    size_t nBytes = 0, nCounted = 1; // the small page's
    for (size_t nColumn = 9; nBytes <= (size_t(64) << 20); nColumn += 10, ++nCounted)
        nBytes += pages[1].sPath.size() + 3 + std::to_string(nColumn).size() + nRest;
    const CheckOutput out = check.CheckPage(pages[1]);
    EXPECT_TRUE(out.sOut.empty());
    EXPECT_EQ(out.nExit, kExitFailed);
    EXPECT_EQ(out.sErr,
              "linzor-report: Prüfergebnis zu groß (über 64 MiB), nicht ausgegeben: "
                  + pages[1].sPath + "\n");
    EXPECT_NE(
        check.ClosingLine().find("Probleme: " + std::to_string(nCounted) + " fehlende Dateien"),
        std::string::npos)
        << check.ClosingLine();
}

// A caller that reads the pages itself, as ReadWhole reads them, and hands in their bytes (or
// what kept it from reading them) gets what CheckPage gives when it reads them: the same output,
// messages and exit status of each page, the same end, the same counts; a target page checked
// before the page that names it gives its ids in both. Among them a page that is not found, a
// folder and one that cannot be read.
TEST(SiteCheck, APageReadByTheCallerIsCheckedAsOneTheCheckReads)
{
    MemoryDir dir;
    dir.Write("t.html", "<p id=here><a href=gone.html></a>");
    dir.Write("p.html",
              "<a href=\"t.html#here\"></a><a href=\"t.html#gone\"></a>"
              "<a href=\"#self\" id=self></a><a href=\"https://example.org/\"></a>");
    dir.Write("bad.html", "<a href=gone.html></a>");
    dir.Folder("folder.html");
    const std::vector<PageJob> pages
        = { Job(dir, "t.html"), Job(dir, "p.html"), Job(dir, "bad.html"), Job(dir, "missing.html"),
            Job(dir, "folder.html") };
    platform::FaultyFileSystem disk(dir.Disk());
    disk.FailOn(platform::FaultyFileSystem::Op::ReadFile, "bad.html");
    auto options = [] {
        SiteCheckOptions o;
        o.bOrphans = true;
        return o;
    };
    SiteCheck reading(disk, disk, kTextForm, options(), pages);
    SiteCheck handed(disk, disk, kTextForm, options(), pages);
    std::vector<int> exits;
    for (const PageJob& job : pages) {
        SCOPED_TRACE(job.sPath);
        const CheckOutput expected = reading.CheckPage(job);
        platform::ContentBlock content;
        std::string sWhy;
        bool bFailed;
        const CheckOutput got = ReadWhole(disk, job.sPath, content, sWhy, bFailed)
            ? handed.CheckPage(job, std::string_view(content.data(), content.size()))
            : handed.NotChecked(job, sWhy, bFailed);
        EXPECT_EQ(got.sOut, expected.sOut);
        EXPECT_EQ(got.sErr, expected.sErr);
        EXPECT_EQ(got.nExit, expected.nExit);
        exits.push_back(expected.nExit);
        EXPECT_EQ(got.remote.size(), expected.remote.size());
        EXPECT_EQ(reading.InOrder(expected.sOut, expected.remote),
                  handed.InOrder(got.sOut, got.remote));
    }
    const CheckOutput expected = reading.Finish();
    const CheckOutput got = handed.Finish();
    EXPECT_EQ(got.sOut, expected.sOut);
    EXPECT_EQ(got.sErr, expected.sErr);
    EXPECT_EQ(got.nExit, expected.nExit);
    EXPECT_EQ(handed.ClosingLine(), reading.ClosingLine());
    // What both said: the checks above compare like with like only if there was something.
    EXPECT_EQ(exits,
              (std::vector<int> { kExitMissing, kExitMissing, kExitFailed, kExitNotScanned,
                                  kExitNotScanned }));
    EXPECT_NE(reading.ClosingLine().find(
                  "geprüft: 2 Seiten, 0 Stylesheets, 5 Verweise (0 ausgenommen, 0 mit anderem "
                  "Schema, 1 entfernt, nicht geprüft); nicht geprüft: 3 Seiten, 0 Anker; "
                  "Probleme: 1 fehlende Dateien, 1 fehlende Anker"),
              std::string::npos)
        << reading.ClosingLine();
}

// Bytes handed in beyond what ReadWhole would take are not checked: the page is too large, as
// it is when the check reads it.
TEST(SiteCheck, AHandedInPageLargerThanTheCheckReadsIsNotChecked)
{
    MemoryDir dir;
    const std::vector<PageJob> pages = { Job(dir, "p.html") };
    SiteCheck check(dir.Disk(), dir.Disk(), kTextForm, SiteCheckOptions {}, pages);
    const std::string sPage(static_cast<size_t>(kMaxCheckBytes) + 1, ' ');
    const CheckOutput out = check.CheckPage(pages[0], sPage);
    EXPECT_EQ(out.sErr,
              "linzor-report: Seite nicht geprüft, größer als 64 MiB: " + dir.File("p.html")
                  + "\n");
    EXPECT_EQ(out.nExit, kExitNotScanned);
    EXPECT_NE(check.ClosingLine().find("geprüft: 0 Seiten"), std::string::npos);
    EXPECT_NE(check.ClosingLine().find("nicht geprüft: 1 Seiten"), std::string::npos);
}

} // namespace

namespace {

// Writes where each problem begins and ends: "LINE:COLUMN-ENDLINE:ENDCOLUMN".
class RegionWriter final : public ProblemWriter
{
public:
    bool Begin(platform::ByteSink&) const override { return true; }
    bool Problem(const CheckProblem& p, platform::ByteSink& sink) const override
    {
        return sink.Write(std::to_string(p.nLine) + ":" + std::to_string(p.nColumn) + "-"
                          + std::to_string(p.nEndLine) + ":" + std::to_string(p.nEndColumn) + "\n");
    }
    bool End(platform::ByteSink&) const override { return true; }
};

} // namespace

// A problem's region covers the reference as the page writes it: its bytes when they are the
// target, the quoted value when character references spell it, and no end when neither tells.
// Columns count characters, or bytes when asked.
TEST(SiteCheck, AProblemsRegionEndsWhereItsReferenceEnds)
{
    struct Case
    {
        const char* sPage;
        const char* sCharacters;
        const char* sBytes;
    } cases[] = {
        { "<a href=\"gone.html\">", "1:10-1:19\n", "1:10-1:19\n" },
        { "<p>\xC3\xA4</p><a href=\"g\xC3\xB6n.html\">", "1:18-1:26\n", "1:19-1:28\n" },
        { "<a href=\"g&amp;o.html\">", "1:10-1:22\n", "1:10-1:22\n" },
        { "<a href='g&amp;o.html'>", "1:10-1:22\n", "1:10-1:22\n" },
        { "<a href=g&amp;o.html>", "1:9-0:0\n", "1:9-0:0\n" },
        { "<a href=\"a\nb.html\">", "1:10-2:7\n", "1:10-2:7\n" },
        { "<p style=\"b:url(x.png);c:url(&#121;.png)\">", "1:11-1:41\n1:11-1:41\n",
          "1:11-1:41\n1:11-1:41\n" },
        { "<img srcset=\"a.png 1x, b.png 2x\">", "1:14-1:19\n1:24-1:29\n",
          "1:14-1:19\n1:24-1:29\n" },
    };
    const RegionWriter writer;
    for (const Case& c : cases)
        for (const ColumnUnit unit : { ColumnUnit::Characters, ColumnUnit::Bytes }) {
            MemoryDir dir;
            dir.Write("p.html", c.sPage);
            const std::vector<PageJob> pages = { Job(dir, "p.html") };
            SiteCheckOptions options;
            options.columns = unit;
            SiteCheck check(dir.Disk(), dir.Disk(), writer, std::move(options), pages);
            EXPECT_EQ(check.CheckPage(pages[0]).sOut,
                      unit == ColumnUnit::Bytes ? c.sBytes : c.sCharacters)
                << c.sPage;
        }
}
