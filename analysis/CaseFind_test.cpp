#include "analysis/CaseFind.h"

#include "text/Text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The answer of an exact search in a copy whose letters a-z are upper-cased.
int32_t InUpperCopy(const std::string& sText, int32_t iStart, const std::string& sFind)
{
    std::string sUpper = sText;
    for (char& c : sUpper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    return text::InStr(iStart, sUpper, sFind);
}

// Bytes that differ from a pattern byte only in bit 5 ("[" and "{", "@" and "`", "\xC1" and
// "\xE1") must not match it unless both are the two cases of one letter.
TEST(FindCase, AnswersLikeAnExactSearchInAnUpperCasedCopy)
{
    std::mt19937 rng(11);
    const std::string sBytes = "sScCrRiIpPtT<>/@`[{ \x01\xC1\xE1";
    for (const std::string sFind : { "</SCRIPT>", "@IMPORT ", " URL", "URL", "S", "[@", "\xC1" }) {
        for (int n = 0; n < 400; ++n) {
            std::string sText;
            const size_t nLen = rng() % 80;
            for (size_t i = 0; i < nLen; ++i)
                sText += sBytes[rng() % sBytes.size()];
            // Plant a variant of the pattern now and then, in random case.
            if (rng() % 2 == 0) {
                std::string sPlant = sFind;
                for (char& c : sPlant)
                    if (c >= 'A' && c <= 'Z' && rng() % 2 == 0)
                        c = static_cast<char>(c + 32);
                sText.insert(rng() % (sText.size() + 1), sPlant);
            }
            for (int32_t iStart = -1; iStart <= static_cast<int32_t>(sText.size()) + 2; ++iStart)
                ASSERT_EQ(FindCase(sText, iStart, sFind), InUpperCopy(sText, iStart, sFind))
                    << "find " << sFind << " in " << sText << " from " << iStart;
        }
    }
}

TEST(FindCase, LongTextsAndTheirEnds)
{
    std::string sText(1000, 'x');
    sText += "</Style>";
    EXPECT_EQ(FindCase(sText, 1, "</STYLE>"), 1001);
    EXPECT_EQ(FindCase(sText, 1001, "</STYLE>"), 1001);
    EXPECT_EQ(FindCase(sText, 1002, "</STYLE>"), 0);
    EXPECT_EQ(FindCase(sText, 1, "</STYLE> "), 0);
    EXPECT_EQ(FindCase("", 1, "A"), 0);
}

} // namespace
