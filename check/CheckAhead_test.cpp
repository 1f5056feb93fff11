#include "check/SiteCheck.h"

#include "forms/CheckWriters.h"
#include "platform/FaultyFileSystem.h"
#include "tests/MemoryDir.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using testing_support::MemoryDir;
using Op = platform::FaultyFileSystem::Op;

const TextProblemWriter kTextForm;

PageJob Job(const MemoryDir& dir, const std::string& sName)
{
    return { dir.File(sName), dir.Path(), sName, true };
}

// A remote check that keeps what it is given, in its order, and finds nothing.
class KeepingRemoteChecker final : public RemoteChecker
{
public:
    std::vector<std::tuple<std::string, int64_t, int64_t, std::string>> seen;
    void Add(const RemoteReference& r) override
    {
        seen.emplace_back(r.sPage, r.nLine, r.nColumn, r.sUrl);
    }
    int Run(const std::function<void(const CheckProblem&)>&) override { return 0; }
};

// One check of the pages, their outputs taken in order, and what it read.
struct CheckRun
{
    CheckRun(MemoryDir& dir, bool bAhead, const std::vector<PageJob>& pages)
        : disk(dir.Disk()), check(disk, disk, kTextForm, Options(), pages)
    {
        if (bAhead)
            check.CheckPagesAhead();
    }
    SiteCheckOptions Options()
    {
        SiteCheckOptions options;
        options.bOrphans = true;
        options.remote = &remote;
        return options;
    }
    // The output of each page and of the end, its messages and exit status, the closing line.
    std::vector<std::string> Outputs(const std::vector<PageJob>& pages)
    {
        std::vector<std::string> outputs;
        for (const PageJob& job : pages) {
            CheckOutput out = check.CheckPage(job);
            outputs.push_back(check.InOrder(std::move(out.sOut), std::move(out.remote)) + "|"
                              + out.sErr + "|" + std::to_string(out.nExit));
        }
        const CheckOutput rest = check.Finish();
        outputs.push_back(rest.sOut + "|" + rest.sErr + "|" + std::to_string(rest.nExit));
        outputs.push_back(check.ClosingLine());
        return outputs;
    }

    platform::FaultyFileSystem disk;
    KeepingRemoteChecker remote;
    SiteCheck check;
};

// A site whose pages name, with fragments, pages after them in the walk's order (and those in
// turn pages after them), pages before them, a page the run does not hold, and pages that
// redirect, link style sheets and remote URLs, give problems, and are orphans.
void WriteSite(MemoryDir& dir)
{
    dir.Write("a.html",
              "<a href=\"t.html#here\"></a><a href=\"t.html#gone\"></a>\n"
              "<a href=\"sub/c.html#c1\"></a><a href=\"https://example.org/a\"></a>"
              "<a href=\"x.html#q\"></a><a href=\"u.html#top\"></a>");
    dir.Write("b.html", "<a href=\"a.html#none\"></a><a href=\"t.html#here\"></a>");
    dir.Write("sub/c.html", "<p id=c1><a href=\"../a.html\"></a><a href=\"../gone.html\"></a>");
    dir.Write(
        "t.html",
        "<p id=here><a href=missing.html></a>\n<a href=\"z.html#zz\"></a><a "
        "href=\"/sub/c.html\"></a>"
        "<a href=\"z.html#no\"></a><a href=\"https://example.org/t\"></a>"
        "<link rel=stylesheet href=s.css><meta http-equiv=refresh content=\"0; url=u.html\">");
    dir.Write("u.html", "<p id=u><a href=\"https://example.org/u\"></a>");
    dir.Write("z.html", "<p id=zz><a href=\"#nothing\"></a><a href=\"lonely.html\"></a>");
    dir.Write("lonely.html", "<a href=\"x.html#q\"></a>");
    // Not among the pages: what its references name must not count.
    dir.Write("x.html", "<p id=q><a href=\"orphan.html\"></a><a href=\"none.html\"></a>");
    dir.Write("orphan.html", "");
    dir.Write("s.css", "a { background: url(gone.png) }");
}

// Pages named with fragments by pages before them are read once, and each page's output, the
// end, the counts and the remote references are what a check that reads them in their turn
// gives; the page outside the run is neither counted nor written.
TEST(CheckAhead, PagesNamedBeforeTheirTurnAreReadOnceAndCheckedAsInTheirTurn)
{
    MemoryDir dir;
    WriteSite(dir);
    std::vector<PageJob> pages;
    for (const char* sName : { "a.html", "b.html", "lonely.html", "orphan.html", "sub/c.html",
                               "t.html", "u.html", "z.html" })
        pages.push_back(Job(dir, sName));
    CheckRun fresh(dir, false, pages);
    CheckRun ahead(dir, true, pages);
    EXPECT_EQ(ahead.Outputs(pages), fresh.Outputs(pages));
    EXPECT_EQ(ahead.remote.seen, fresh.remote.seen);
    EXPECT_EQ(ahead.remote.seen.size(), 3u);
    // Each page once, x.html once for its ids, the sheet once; read in its turn, the check reads
    // sub/c.html, t.html, u.html and z.html twice.
    EXPECT_EQ(ahead.disk.Calls(Op::ReadFile), 10);
    EXPECT_EQ(fresh.disk.Calls(Op::ReadFile), 14);
    const std::string sClosing = ahead.check.ClosingLine();
    EXPECT_NE(sClosing.find("geprüft: 8 Seiten, 1 Stylesheets"), std::string::npos) << sClosing;
    EXPECT_NE(sClosing.find("Probleme: 3 fehlende Dateien, 4 fehlende Anker, 0 entfernte Fehler, 0 "
                            "nicht erreichbar, 0 Weiterleitungsschleifen, 2 verwaiste Seiten"),
              std::string::npos)
        << sClosing;
}

// An output made for a page is taken only by the turn of the same job: a turn with another root
// or another way of finding it drops it and reads the page again, as a check without pages
// checked ahead does.
TEST(CheckAhead, AnOutputMadeForAnotherJobIsNotTaken)
{
    MemoryDir dir;
    WriteSite(dir);
    struct Case
    {
        const char* sWhat;
        PageJob turn;
    };
    const Case cases[] = {
        { "another root", { dir.File("t.html"), dir.File("sub"), "t.html", true } },
        { "named alone", { dir.File("t.html"), dir.Path(), "t.html", false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sWhat);
        const std::vector<PageJob> pages = { Job(dir, "a.html"), c.turn };
        CheckRun fresh(dir, false, pages);
        CheckRun ahead(dir, true, pages);
        EXPECT_EQ(ahead.Outputs(pages), fresh.Outputs(pages));
        EXPECT_EQ(ahead.remote.seen, fresh.remote.seen);
        EXPECT_EQ(ahead.disk.Calls(Op::ReadFile), fresh.disk.Calls(Op::ReadFile));
        const std::string sClosing = ahead.check.ClosingLine();
        EXPECT_NE(sClosing.find("geprüft: 2 Seiten"), std::string::npos) << sClosing;
    }
}

} // namespace
