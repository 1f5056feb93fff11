#include "inventory/SiteInventory.h"

#include "forms/JsonPageWriter.h"
#include "forms/TextPageWriter.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

namespace {

Findings Page(TargetList links, ScriptEntryList scripts)
{
    Findings f;
    f.outcome = PageOutcome::Scanned;
    f.links = std::move(links);
    f.scripts = std::move(scripts);
    f.bScriptTags = !f.scripts.empty();
    return f;
}

std::string Text(SiteInventory& inventory)
{
    platform::StringSink sink;
    EXPECT_TRUE(TextPageWriter().WriteInventory(inventory, sink).ok());
    return sink.Text();
}

std::string Json(SiteInventory& inventory)
{
    platform::StringSink sink;
    EXPECT_TRUE(JsonPageWriter().WriteInventory(inventory, sink).ok());
    return sink.Text();
}

// Pages that name many targets: texts that are the start of others, and bytes at both ends of
// the range.
std::vector<Findings> ManyTargets()
{
    std::mt19937 rng(5);
    std::vector<Findings> pages;
    for (int p = 0; p < 300; ++p) {
        std::map<std::string, int64_t> links;
        for (int i = 0; i < 200; ++i) {
            std::string sTarget = std::to_string(rng() % 5000);
            sTarget.append(rng() % 40, 'x');
            if (rng() % 4 == 0)
                sTarget.push_back("\0\xff"[rng() % 2]);
            links[sTarget] += 1 + rng() % 3;
        }
        Findings f = Page({}, { { ScriptEntry::Kind::Source, "s" + std::to_string(p % 7), "" } });
        for (const auto& [s, n] : links)
            f.links.push_back({ s, n });
        f.css = { { "style" + std::to_string(p % 11) + ".css", 1 } };
        pages.push_back(std::move(f));
    }
    return pages;
}

} // namespace

TEST(SiteInventory, SumsCountsAndCountsPages)
{
    platform::MemoryDisk disk;
    SiteInventory inventory(disk);
    inventory.Add(
        Page({ { "a.html", 3 }, { "b.html", 1 } }, { { ScriptEntry::Kind::Source, "x.js", "" } }));
    inventory.Add(Page({ { "a.html", 2 } },
                       { { ScriptEntry::Kind::Source, "x.js", "" },
                         { ScriptEntry::Kind::Function, "f", "p, q" } }));
    Findings notScanned = Page({ { "a.html", 9 } }, {});
    notScanned.outcome = PageOutcome::TooLarge;
    inventory.Add(notScanned);

    EXPECT_EQ(Text(inventory),
              "Links - HREF: 2\n"
              "Anzahl  Seiten  Ziel\n"
              "     5       2  a.html\n"
              "     1       1  b.html\n"
              "\n"
              "Bilder - IMG: 0\n"
              "\n"
              "CSS - URL: 0\n"
              "\n"
              "Java - SCRIPT: 2\n"
              "Anzahl  Seiten  Ziel\n"
              "     1       1  function f(p, q)\n"
              "     2       2  x.js\n");
    EXPECT_EQ(Json(inventory),
              "{\"kind\":\"link\",\"target\":\"a.html\",\"count\":5,\"pages\":2}\n"
              "{\"kind\":\"link\",\"target\":\"b.html\",\"count\":1,\"pages\":1}\n"
              "{\"kind\":\"script\",\"target\":\"function f(p, q)\",\"count\":1,\"pages\":1}\n"
              "{\"kind\":\"script\",\"target\":\"x.js\",\"count\":2,\"pages\":2}\n");
}

// An inventory far over its memory budget goes out in sorted runs and is merged: the output is
// that of one held in memory.
TEST(SiteInventory, RunsWrittenOutPastTheBudgetMergeToTheSameOutput)
{
    platform::MemoryDisk disk;
    const std::vector<Findings> pages = ManyTargets();
    SiteInventory whole(disk);
    SiteInventory runs(disk, 64 << 10);
    for (const Findings& f : pages) {
        whole.Add(f);
        runs.Add(f);
    }
    EXPECT_EQ(whole.Runs(), 0u);
    EXPECT_GT(runs.Runs(), 5u);
    const std::string sWant = Text(whole);
    EXPECT_TRUE(Text(runs) == sWant);
    EXPECT_TRUE(Json(runs) == Json(whole));
}

// On the real disk the runs are scratch files, which leave nothing behind: neither while they
// are written and merged by one visitor, nor in stretches by several threads.
TEST(SiteInventory, RunsOnTheRealDiskLeaveNothingBehind)
{
    testing_support::TempDir dir;
    testing_support::ScopedEnv tmp("TMPDIR", dir.Path());
    const std::vector<Findings> pages = ManyTargets();
    SiteInventory whole(platform::RealFileSystem());
    for (const Findings& f : pages)
        whole.Add(f);
    const std::string sWant = Text(whole);
    for (const unsigned nThreads : { 1u, 8u }) {
        SiteInventory runs(platform::RealFileSystem(), 64 << 10, nThreads);
        for (const Findings& f : pages)
            runs.Add(f);
        EXPECT_GT(runs.Runs(), 5u);
        EXPECT_TRUE(Text(runs) == sWant) << nThreads << " threads";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A run that cannot be written, made or read back fails the summary: no summary that lacks its
// entries is given as whole. When no run can be written at all, the inventory stays in memory
// only up to its budget: past it, the summary fails with the reason, and nothing more is kept.
// Within the budget the summary is the full one.
TEST(SiteInventory, ARunThatFailsFailsTheSummary)
{
    using Op = platform::FaultyFileSystem::Op;
    struct Case
    {
        Op op;
        int nSkip; // calls that go through first
        unsigned nThreads;
        bool bFails;
        size_t nBudget = 64 << 10;
    } cases[] = {
        { Op::WriteSpill, 5, 1, true },
        { Op::WriteSpill, 5, 8, true },
        { Op::OpenSpillFile, 5, 1, true },
        { Op::OpenSpillFile, 5, 8, true },
        { Op::ReadSpill, 0, 1, true },
        { Op::ReadSpill, 3, 8, true },
        { Op::WriteSpill, 0, 8, true },
        { Op::OpenSpillFile, 0, 1, true },
        { Op::OpenSpillFile, 0, 1, false, 4 << 20 },
    };
    const std::vector<Findings> pages = ManyTargets();
    platform::MemoryDisk disk;
    SiteInventory whole(disk);
    for (const Findings& f : pages)
        whole.Add(f);
    const std::string sWant = Text(whole);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " after " + std::to_string(c.nSkip)
                     + ", " + std::to_string(c.nThreads) + " threads");
        platform::FaultyFileSystem faulty(disk);
        faulty.FailOn(c.op, {}, c.nSkip);
        SiteInventory runs(faulty, c.nBudget, c.nThreads);
        for (const Findings& f : pages)
            runs.Add(f);
        platform::StringSink sink;
        const platform::Status status = TextPageWriter().WriteInventory(runs, sink);
        EXPECT_GT(faulty.Calls(c.op), c.nSkip);
        if (c.bFails) {
            EXPECT_FALSE(status.ok());
        } else {
            EXPECT_TRUE(status.ok()) << status.ToString();
            EXPECT_EQ(runs.Runs(), 0u);
            EXPECT_TRUE(sink.Text() == sWant);
        }
    }
}

// A summary of runs written in stretches by several threads is the one written by one visitor:
// stretches that end anywhere (at a kind's first target, within texts that share a start far
// longer than the keys of the runs' indexes), around a kind without targets, in both forms.
TEST(SiteInventory, ASummaryWrittenInStretchesIsTheOneWrittenWhole)
{
    platform::MemoryDisk disk;
    std::mt19937 rng(11);
    const std::string sLongStart = "https://example.org/" + std::string(400, 'p');
    std::vector<Findings> pages;
    for (int p = 0; p < 200; ++p) {
        std::map<std::string, int64_t> links;
        for (int i = 0; i < 100; ++i) {
            std::string sTarget = (rng() % 3 == 0 ? sLongStart : "") + std::to_string(rng() % 3000);
            if (rng() % 5 == 0)
                sTarget.push_back("\0\xff"[rng() % 2]);
            links[sTarget] += 1 + rng() % 4;
        }
        // No images: a kind without targets between two with them.
        Findings f = Page({},
                          { { ScriptEntry::Kind::Source, "s" + std::to_string(p % 13), "" },
                            { ScriptEntry::Kind::Function, "f" + std::to_string(p), "a" } });
        for (const auto& [s, n] : links)
            f.links.push_back({ s, n });
        f.css = { { "style" + std::to_string(p % 50) + ".css", 1 + p % 3 } };
        pages.push_back(std::move(f));
    }
    SiteInventory whole(disk);
    for (const Findings& f : pages)
        whole.Add(f);
    const std::string sText = Text(whole), sJson = Json(whole);
    struct Way
    {
        unsigned nThreads;
        size_t nIndexStep;
    };
    for (const Way way :
         { Way { 1, kRunIndexStep }, Way { 8, kRunIndexStep }, Way { 8, 64 }, Way { 3, 1 } }) {
        const std::string sWay = std::to_string(way.nThreads) + " threads, an index note every "
            + std::to_string(way.nIndexStep) + " bytes";
        for (int nForm = 0; nForm < 2; ++nForm) {
            // Runs of about 64 KiB a shard, and indexes of up to 16 KiB each: many stretches.
            SiteInventory runs(disk, 4 << 20, way.nThreads, way.nIndexStep);
            for (const Findings& f : pages)
                runs.Add(f);
            EXPECT_GT(runs.Runs(), 5u);
            if (nForm == 0)
                EXPECT_TRUE(Text(runs) == sText) << sWay;
            else
                EXPECT_TRUE(Json(runs) == sJson) << sWay;
        }
    }
}
