#include "text/BytePair.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using text::BytePair;

namespace {

// Random texts of bytes near the pair's bytes (the other case, bit 5 flipped, high codes), at
// every start and end, for pairs of a case-insensitive search and of a blank before a letter.
TEST(BytePair, VectorAndPlainSearchesGiveTheSameAnswers)
{
    const BytePair pairs[] = {
        { '<', 0, { 'e', 'e', 'e' }, 0x20, 7 }, // "<" ... "E" of "</STYLE>", any case
        { 'u', 0x20, { 'l', 'l', 'l' }, 0x20, 2 }, // "URL", any case
        { ' ', 0, { 's', 'b', 'h' }, 0x20, 1 }, // a blank before S, B or H
        { '\xc1', 0, { '\xe1', '\xe1', '\xe1' }, 0, 1 }, // codes above 127, no folding
    };
    const std::string sBytes = "<>eEuUlLsSbBhH \x01\xc1\xe1@`[{";
    std::mt19937 rng(5);
    for (const BytePair& pair : pairs) {
        for (int n = 0; n < 300; ++n) {
            std::string sText;
            const size_t nLen = pair.nGap + 1 + rng() % 90;
            for (size_t i = 0; i < nLen; ++i)
                sText += sBytes[rng() % sBytes.size()];
            const size_t nMaxLast = sText.size() - 1 - pair.nGap;
            for (size_t nFrom = 0; nFrom <= nMaxLast + 1; ++nFrom)
                for (size_t nLast : { nMaxLast, nMaxLast / 2, nFrom }) {
                    ASSERT_EQ(text::FindBytePair(sText, nFrom, nLast, pair),
                              text::FindBytePairPlain(sText, nFrom, nLast, pair))
                        << "'" << sText << "' from " << nFrom << " to " << nLast;
                }
        }
    }
}

TEST(BytePair, FindsTheFirstPlaceOrNone)
{
    const BytePair blankLetter { ' ', 0, { 's', 'b', 'h' }, 0x20, 1 };
    const std::string sTag = std::string(40, 'x') + " x Href= y Src";
    EXPECT_EQ(text::FindBytePair(sTag, 0, sTag.size() - 2, blankLetter), 42u);
    EXPECT_EQ(text::FindBytePair(sTag, 43, sTag.size() - 2, blankLetter), 50u);
    EXPECT_EQ(text::FindBytePair(sTag, 51, sTag.size() - 2, blankLetter), std::string_view::npos);
    EXPECT_EQ(text::FindBytePair(sTag, 0, 41, blankLetter), std::string_view::npos);
}

} // namespace
