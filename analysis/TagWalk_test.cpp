#include "analysis/TagAttributes.h"
#include "analysis/TagWalk.h"
#include "tests/CountedTexts.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::TestTally;

// What a walk found: the counted lists and the STYLE and SCRIPT tags as "start-end".
struct Walked
{
    std::vector<std::string> links, images, css, blocks;
    bool operator==(const Walked&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Walked& w)
{
    for (const auto* list : { &w.links, &w.images, &w.css, &w.blocks }) {
        out << "[";
        for (const std::string& s : *list)
            out << s << " ";
        out << "] ";
    }
    return out;
}

Walked ByWalkTags(const std::string& sContent)
{
    TestTally links, images, css;
    std::vector<BlockTag> blockTags;
    WalkTags(sContent, links.tally, images.tally, css.tally, blockTags);
    Walked w { links.Dump(), images.Dump(), css.Dump(), {} };
    for (const BlockTag& tag : blockTags)
        w.blocks.push_back(std::to_string(tag.nStart) + "-" + std::to_string(tag.nEnd));
    return w;
}

// The same walk a tag at a time through TagCursor, whose searches go a byte at a time.
Walked ByCursor(const std::string& sContent)
{
    TestTally links, images, css;
    Walked w;
    TagCursor walk(sContent);
    while (walk.NextTag()) {
        const std::string_view t = walk.TagText();
        if (t.empty() || t[0] == '/')
            continue;
        const std::string sStart(t.substr(0, 6));
        std::string sUpper = sStart;
        for (char& c : sUpper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        if (sUpper.starts_with("STYLE") || sUpper.starts_with("SCRIPT"))
            w.blocks.push_back(std::to_string(walk.TagStart()) + "-"
                               + std::to_string(walk.TagEnd()));
        const TagTargets found = ParseTag(t, css.tally);
        if (!found.sLink.empty())
            links.tally.Count(found.sLink);
        else if (!found.sImage.empty())
            images.tally.Count(found.sImage);
    }
    w.links = links.Dump();
    w.images = images.Dump();
    w.css = css.Dump();
    return w;
}

// Pages of tags and text whose brackets stand at every distance around the widths the search
// tests at once (16, 32, 64 bytes) and past them, up to the page's end: the walk must find the
// tags the byte-by-byte walk finds.
TEST(WalkTags, FindsTheTagsOfTheWalkByCursorWhereverTheBracketsStand)
{
    const char* const kTags[] = { "a href=/p",
                                  "IMG SRC=i.gif",
                                  "style",
                                  "SCRIPT src=s.js",
                                  "div style='background:url(b.gif)'",
                                  "/a",
                                  "",
                                  " ",
                                  "<",
                                  "p background=x.png" };
    std::mt19937 rng(7);
    for (int nPage = 0; nPage < 400; ++nPage) {
        std::string sContent;
        const int nParts = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < nParts; ++i) {
            sContent.append(rng() % 140, (rng() % 4 == 0) ? '>' : 'x');
            sContent += '<';
            sContent += kTags[rng() % std::size(kTags)];
            sContent.append(rng() % 70, ' ');
            if (rng() % 8 != 0)
                sContent += '>';
        }
        EXPECT_EQ(ByWalkTags(sContent), ByCursor(sContent)) << sContent;
    }
}

} // namespace
