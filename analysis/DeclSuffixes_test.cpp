/*
 * Checks that one call over many suffixes of a text counts the same targets as a separate scan of
 * each suffix. Both ways fill a fresh TestTally and return its dump, so results compare as
 * "target=count" texts. A table fixes the expected counts for chosen edge cases, and random texts
 * then compare the two ways with each other.
 */
#include "analysis/DeclSuffixes.h"

#include "analysis/StyleDecls.h"
#include "tests/CountedTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::TestTally;

std::vector<std::string> OneByOne(const std::string& sText, const std::vector<size_t>& starts)
{
    // One tally takes the scans of all starts, so a start listed twice counts its URLs twice.
    TestTally css;
    for (size_t s : starts)
        ScanStyleDecls(std::string_view(sText).substr(s), css.tally);
    return css.Dump();
}

std::vector<std::string> Together(const std::string& sText, const std::vector<size_t>& starts)
{
    TestTally css;
    ScanStyleDeclSuffixes(sText, starts, css.tally);
    return css.Dump();
}

TEST(ScanStyleDeclSuffixes, CountsWhatEachSuffixCounts)
{
    struct Case
    {
        const char* sName;
        std::string sText;
        std::vector<size_t> starts;
        std::vector<std::string> css;
    };
    // In "first declaration cut", start 4 leaves "l(u);b:url(v)": u is counted from start 0 alone,
    // v from both starts.
    const Case cases[] = {
        { "shared declaration", "a:x;b:url(u)", { 0, 1, 2 }, { "u=3" } },
        { "first declaration cut", "a:url(u);b:url(v)", { 0, 4 }, { "u=1", "v=2" } },
        { "shared value after different colons", "a:b:url(u)", { 0, 2 }, { "u=2" } },
        { "one URL reached from two values", "a:xx:url(u)", { 0, 2 }, { "u=2" } },
        { "suffix without a colon", "a:x url(u)", { 0, 2 }, { "u=1" } },
        { "start behind the colon", "a:url(u)", { 0, 3 }, { "u=1" } },
        { "start at the end", "a:url(u)", { 8 }, {} },
        { "control characters at the end of the word",
          "a:url(u)\x01\x02;a:url(u)\x01",
          { 0, 1 },
          { "u=4" } },
        { "no starts", "a:url(u)", {}, {} },
        { "starts out of order and repeated", "a:x;b:url(u)", { 2, 0, 2, 5 }, { "u=4" } },
        { "a start on the colon a value begins after", "a::url(u)", { 0, 2 }, { "u=2" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Together(c.sText, c.starts), c.css) << c.sName;
        EXPECT_EQ(OneByOne(c.sText, c.starts), c.css) << c.sName;
    }
}

TEST(ScanStyleDeclSuffixes, AgreesWithOneScanPerSuffixOnRandomTexts)
{
    const char* pieces[]
        = { ";", ":", " ", "url", "URL", "(", ")", "'", "a", "\x01", "uRl(", "x)" };
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int nText = 0; nText < 20000; ++nText) {
        std::string sText;
        const int nPieces = static_cast<int>(random() % 40);
        for (int i = 0; i < nPieces; ++i)
            sText += pieces[random() % std::size(pieces)];
        std::vector<size_t> starts;
        // The bound includes sText.size(), the largest start allowed, which gives an empty suffix.
        for (size_t s = 0; s <= sText.size(); ++s)
            if (random() % 3 == 0)
                starts.push_back(s);
        ASSERT_EQ(Together(sText, starts), OneByOne(sText, starts)) << sText;
        // The same starts in any order, some twice.
        for (size_t k = 0; k < starts.size(); k += 2)
            starts.push_back(starts[k]);
        // The loop's bound grows by one while k grows by two, so it ends with the list doubled: {
        // 0, 3 } becomes { 0, 3, 0, 0 }.
        std::shuffle(starts.begin(), starts.end(), random);
        ASSERT_EQ(Together(sText, starts), OneByOne(sText, starts)) << sText << " shuffled";
    }
}

} // namespace
