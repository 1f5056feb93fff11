/*
 * The tests fill inventories with made-up pages and compare what the text and JSON writers print
 * of them. One test checks the exact output of a small inventory. The other feeds the same random
 * pages to an inventory that stays in memory and to one with a tiny budget, and expects equal
 * output from both. Page builds the input; Text and Json run a whole visit and return what was
 * written.
 */
#include "cli/SiteInventory.h"

#include "cli/JsonPageWriter.h"
#include "cli/TextPageWriter.h"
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
    // Asks f.scripts and not the parameter, which has been moved from by now.
    f.bScriptTags = !f.scripts.empty();
    return f;
}

std::string Text(SiteInventory& inventory)
{
    platform::StringSink sink;
    // A failed write is reported but does not stop the test, which goes on to compare what was
    // written so far.
    EXPECT_TRUE(TextPageWriter().WriteInventory(inventory, sink).ok());
    return sink.Text();
}

std::string Json(SiteInventory& inventory)
{
    platform::StringSink sink;
    EXPECT_TRUE(JsonPageWriter().WriteInventory(inventory, sink).ok());
    return sink.Text();
}

} // namespace

TEST(SiteInventory, SumsCountsAndCountsPages)
{
    SiteInventory inventory;
    inventory.Add(
        Page({ { "a.html", 3 }, { "b.html", 1 } }, { { ScriptEntry::Kind::Source, "x.js", "" } }));
    inventory.Add(Page({ { "a.html", 2 } },
                       { { ScriptEntry::Kind::Source, "x.js", "" },
                         { ScriptEntry::Kind::Function, "f", "p, q" } }));
    // Add has to pass over a page whose outcome is not Scanned: the 9 must not show, so a.html
    // stays at 3 + 2 = 5 on 2 pages.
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
// that of one held in memory, and the scratch files leave nothing behind.
TEST(SiteInventory, RunsWrittenOutPastTheBudgetMergeToTheSameOutput)
{
    testing_support::TempDir dir;
    // Set before an inventory writes a run, so that the scratch files go to a folder of the test's
    // own. Declared after dir, it is also destroyed before it.
    testing_support::ScopedEnv tmp("TMPDIR", dir.Path());
    // The fixed seed gives the same pages on every run of the test.
    std::mt19937 rng(5);
    std::vector<Findings> pages;
    for (int p = 0; p < 300; ++p) {
        // Adds up a target drawn twice for one page, so that the page lists it once with its sum.
        std::map<std::string, int64_t> links;
        for (int i = 0; i < 200; ++i) {
            std::string sTarget = std::to_string(rng() % 5000);
            sTarget.append(rng() % 40, 'x');
            // Texts that are the start of others, and bytes at both ends of the range.
            if (rng() % 4 == 0)
                sTarget.push_back("\0\xff"[rng() % 2]);
            links[sTarget] += 1 + rng() % 3;
        }
        // Seven script names and eleven style sheets come round again and again: s0 stands on 43
        // of the 300 pages. Their totals come out right only if the merge adds up equal texts from
        // different runs.
        Findings f = Page({}, { { ScriptEntry::Kind::Source, "s" + std::to_string(p % 7), "" } });
        for (const auto& [s, n] : links)
            f.links.push_back({ s, n });
        f.css = { { "style" + std::to_string(p % 11) + ".css", 1 } };
        pages.push_back(std::move(f));
    }
    SiteInventory whole;
    // By the rule in the header, a quarter of 64 KiB spread over 16 shards leaves 1 KiB per shard,
    // so the shards spill many times.
    SiteInventory runs(64 << 10);
    for (const Findings& f : pages) {
        whole.Add(f);
        runs.Add(f);
    }
    EXPECT_EQ(whole.Runs(), 0u);
    EXPECT_GT(runs.Runs(), 5u);
    const std::string sWant = Text(whole);
    // Compared inside EXPECT_TRUE, so a mismatch does not print both long texts. Each inventory is
    // visited twice, once per format, so a visit must leave the runs readable for the next.
    EXPECT_TRUE(Text(runs) == sWant);
    EXPECT_TRUE(Json(runs) == Json(whole));
    // Checked while runs is still alive: its scratch files must have no name in the folder even
    // while in use.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}
