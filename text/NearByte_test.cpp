#include "text/NearByte.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Texts of a few bytes, the byte sought among them at random or not at all, at every start and
// end: both searches give the same place, or none, also where the text ends inside a block of
// sixteen or the byte lies past the inline part.
TEST(NearByte, VectorAndPlainSearchesGiveTheSameAnswers)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 400; ++n) {
        const size_t nLen = rng() % 160;
        const int nPerMille = n % 4 == 0 ? 0 : static_cast<int>(rng() % 60);
        std::string sText;
        for (size_t i = 0; i < nLen; ++i)
            sText += static_cast<int>(rng() % 1000) < nPerMille ? '<' : "a> \xbc"[rng() % 4];
        const char* p = sText.data();
        for (size_t nFrom = 0; nFrom <= nLen; ++nFrom)
            for (size_t nEnd : { nLen, nFrom + (nLen - nFrom) / 2, nFrom }) {
                ASSERT_EQ(text::FindByteNear(p + nFrom, p + nEnd, '<'),
                          text::FindByteNearPlain(p + nFrom, p + nEnd, '<'))
                    << "'" << sText << "' from " << nFrom << " to " << nEnd;
            }
    }
}

TEST(NearByte, FindsTheFirstPlaceNearAndFar)
{
    for (size_t nAt : { 0, 1, 15, 16, 63, 64, 65, 1000 }) {
        std::string sText(nAt, 'x');
        sText += "<x<";
        const char* p = sText.data();
        EXPECT_EQ(text::FindByteNear(p, p + sText.size(), '<'), p + nAt) << nAt;
        EXPECT_EQ(text::FindByteNear(p, p + nAt, '<'), nullptr) << nAt;
    }
}

} // namespace
