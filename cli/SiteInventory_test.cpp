#include "cli/SiteInventory.h"

#include <gtest/gtest.h>

namespace {

Findings Page(std::vector<CountedTarget> links, std::vector<ScriptEntry> scripts)
{
    Findings f;
    f.outcome = PageOutcome::Scanned;
    f.links = std::move(links);
    f.scripts = std::move(scripts);
    f.bScriptTags = !f.scripts.empty();
    return f;
}

} // namespace

TEST(SiteInventory, SumsCountsAndCountsPagesAcrossMergedParts)
{
    SiteInventory a, b;
    a.Add(
        Page({ { "a.html", 3 }, { "b.html", 1 } }, { { ScriptEntry::Kind::Source, "x.js", "" } }));
    b.Add(Page({ { "a.html", 2 } },
               { { ScriptEntry::Kind::Source, "x.js", "" },
                 { ScriptEntry::Kind::Function, "f", "p, q" } }));
    Findings notScanned = Page({ { "a.html", 9 } }, {});
    notScanned.outcome = PageOutcome::TooLarge;
    b.Add(notScanned);
    a.Merge(b);
    EXPECT_TRUE(b.entries().empty());

    std::string text;
    a.WriteText(text);
    EXPECT_EQ(text,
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
}
