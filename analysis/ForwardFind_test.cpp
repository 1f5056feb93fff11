#include "analysis/ForwardFind.h"

#include "text/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The remembered answers must be those of a fresh search, whatever order the starts come in.
TEST(ForwardFind, AnswersLikeAFreshSearchForAnyOrderOfStarts)
{
    std::mt19937 rng(7);
    for (const std::string sFind : { "}", "ab", "aba" }) {
        std::string sText;
        for (int i = 0; i < 300; ++i)
            sText += "ab}x"[rng() % 4];
        ForwardFind find(sText, sFind);
        for (int k = 0; k < 2000; ++k) {
            // Mostly forward, sometimes back, sometimes outside the text.
            const int32_t iStart = static_cast<int32_t>(rng() % 310) - 5;
            ASSERT_EQ(find.From(iStart), text::InStr(iStart, sText, sFind))
                << "find " << sFind << " from " << iStart;
        }
    }
}

TEST(ForwardFind, NothingFoundStaysNothingFurtherOn)
{
    const std::string sText = "a}b";
    ForwardFind find(sText, "}");
    EXPECT_EQ(find.From(3), 0);
    EXPECT_EQ(find.From(4), 0);
    EXPECT_EQ(find.From(1), 2);
    EXPECT_EQ(find.From(2), 2);
}

} // namespace
