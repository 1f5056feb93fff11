/*
 * Checks the byte helpers at the edges of their ranges, where an off-by-one or a sign error would
 * show. The cases are tables or short lists, and each failure message names the byte or text
 * concerned.
 */
#include "text/AsciiBytes.h"

#include <gtest/gtest.h>

// The bytes next to each range ('/' ':' '@' 'G' '`' 'g') and a byte past ASCII, which a signed
// char makes negative.
TEST(AsciiBytes, HexDigitsInEitherCaseAndNothingBeside)
{
    const struct
    {
        char c;
        int nValue;
    } cases[] = {
        { '0', 0 },  { '9', 9 },  { 'a', 10 }, { 'f', 15 },  { 'A', 10 },
        { 'F', 15 }, { '/', -1 }, { ':', -1 }, { '@', -1 },  { 'G', -1 },
        { '`', -1 }, { 'g', -1 }, { ' ', -1 }, { '\0', -1 }, { '\xC6', -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::HexDigitValue(c.c), c.nValue) << int(c.c);
}

TEST(AsciiBytes, CaseAndWhiteSpaceAreAsciiOnly)
{
    EXPECT_EQ(text::LowerAscii('A'), 'a');
    EXPECT_EQ(text::LowerAscii('Z'), 'z');
    // '@' and '[' are the neighbours of 'A' and 'Z'.
    EXPECT_EQ(text::LowerAscii('@'), '@');
    EXPECT_EQ(text::LowerAscii('['), '[');
    EXPECT_EQ(text::LowerAscii('\xC4'), '\xC4');
    for (char c : std::string_view(" \t\n\r\f"))
        EXPECT_TRUE(text::IsAsciiWhiteSpace(c)) << int(c);
    // -1 is the tokenizer's end marker and 0xA0 the Latin-1 no-break space.
    for (int c : { int('\v'), 0, int('a'), 0xA0, -1 })
        EXPECT_FALSE(text::IsAsciiWhiteSpace(c)) << c;
}

TEST(AsciiBytes, HoldsAtIgnoringCaseStaysInsideTheText)
{
    // Position 6 of "import" leaves nothing to compare; 7 lies past the end, where size minus
    // position would wrap around. \xC9 and \xE9 differ by 0x20 like ASCII cases, yet must not
    // match.
    const struct
    {
        std::string_view s;
        size_t i;
        std::string_view sLower;
        bool bHolds;
    } cases[] = {
        { "@IMPORT x", 1, "import", true },
        { "@Import", 1, "import", true },
        { "@impor", 1, "import", false },
        { "URL(", 0, "url(", true },
        { "xurl(", 0, "url(", false },
        { "import", 6, "import", false },
        { "import", 7, "import", false },
        { "\xC9MPORT", 0, "\xE9mport", false },
        { "", 0, "", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::HoldsAtIgnoringCase(c.s, c.i, c.sLower), c.bHolds) << c.s << " at " << c.i;
}
