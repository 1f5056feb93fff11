#include "analysis/ForwardFind.h"

#include "text/Text.h"

#include <gtest/gtest.h>

#include <climits>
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

// The same with a last start for every search, in any case, as the block scanners use it: an
// occurrence that begins after the last start is none.
TEST(ForwardFind, LimitedSearchesAnswerLikeAFreshSearch)
{
    std::mt19937 rng(9);
    for (const bool bAnyCase : { false, true }) {
        for (const std::string sFind : { "}", "AB", "ABA" }) {
            std::string sText;
            for (int i = 0; i < 300; ++i)
                sText += "abAB}x"[rng() % 6];
            std::string sSearched = sText;
            if (bAnyCase) {
                for (char& c : sSearched)
                    c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
            }
            ForwardFind find(sText, sFind, bAnyCase);
            for (int k = 0; k < 3000; ++k) {
                const int32_t iStart = static_cast<int32_t>(rng() % 310) - 5;
                const int32_t iLast
                    = rng() % 4 == 0 ? INT32_MAX : iStart + static_cast<int32_t>(rng() % 40) - 5;
                int32_t nExpected = text::InStr(iStart, sSearched, sFind);
                if (nExpected > iLast)
                    nExpected = 0;
                ASSERT_EQ(find.From(iStart, iLast), nExpected)
                    << "find " << sFind << " from " << iStart << " to " << iLast
                    << (bAnyCase ? " in any case" : "");
            }
        }
    }
}

// Limited searches that move forward over long stretches without an occurrence, as over many
// small blocks: those that find nothing look on past their last start, and what they see there
// must not change a later answer.
TEST(ForwardFind, LookingPastTheLastStartKeepsTheAnswers)
{
    std::mt19937 rng(13);
    for (const bool bAnyCase : { false, true }) {
        for (const std::string sFind : { "}", "AB" }) {
            for (int nText = 0; nText < 20; ++nText) {
                std::string sText(static_cast<size_t>(rng() % 200000), 'x');
                for (int k = static_cast<int>(rng() % 8); k > 0; --k)
                    sText.replace(rng() % (sText.size() + 1), sFind.size(),
                                  bAnyCase && rng() % 2 ? "aB" : sFind);
                std::string sSearched = sText;
                if (bAnyCase) {
                    for (char& c : sSearched)
                        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
                }
                ForwardFind find(sText, sFind, bAnyCase);
                for (int32_t iStart = 1; iStart <= static_cast<int32_t>(sText.size()) + 1;
                     iStart += static_cast<int32_t>(rng() % 300)) {
                    const int32_t iLast = iStart + static_cast<int32_t>(rng() % 40);
                    int32_t nExpected = text::InStr(iStart, sSearched, sFind);
                    if (nExpected > iLast)
                        nExpected = 0;
                    ASSERT_EQ(find.From(iStart, iLast), nExpected)
                        << "find " << sFind << " from " << iStart << " to " << iLast
                        << (bAnyCase ? " in any case" : "");
                }
            }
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
