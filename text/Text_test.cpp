/*
 * Pins down the text helpers with literal inputs: positions count from one, zero means not found,
 * and slices that reach past the end come back shorter or empty. Searches and number reading run
 * from tables of cases, the rest from single expectations. The tests share no state, so their
 * order does not matter.
 */
#include "text/Text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace text;

TEST(Text, SearchesAreOneBasedWithZeroForNotFound)
{
    struct Case
    {
        const char* name;
        int32_t start;
        // Views carry their own length, so a case can hold a NUL that would cut a C string short.
        std::string_view text, find;
        int32_t exact, folded;
    };
    const Case cases[] = {
        { "first", 1, "abcabc", "bc", 2, 2 },
        { "from later start", 3, "abcabc", "bc", 5, 5 },
        { "start below one counts as one", -4, "abc", "a", 1, 1 },
        { "not found", 1, "abc", "x", 0, 0 },
        { "start past end", 5, "abc", "a", 0, 0 },
        { "case differs", 1, "xUrL(", "url", 0, 2 },
        { "folded needle of upper case", 1, "a <script", "SCRIPT", 0, 4 },
        { "needle longer than text", 1, "ab", "abc", 0, 0 },
        { "match at the very end", 1, "xx</STYLE>", "</style>", 0, 3 },
        { "non-letters are not folded", 1, "\xe4", "\xc4", 0, 0 },
        { "NUL inside text", 1, std::string_view("a\0b", 3), std::string_view("\0b", 2), 2, 2 },
    };
    for (const Case& c : cases) {
        // Results count from the beginning of the text, not from start: "bc" in "abcabc" searched
        // from 3 is at 5.
        EXPECT_EQ(InStr(c.start, c.text, c.find), c.exact) << c.name;
        EXPECT_EQ(InStrCase(c.start, c.text, c.find), c.folded) << c.name;
    }
    EXPECT_EQ(InChr(2, "a<b<", '<'), 2);
    EXPECT_EQ(InChr(3, "a<b<", '<'), 4);
    EXPECT_EQ(InChr(5, "a<b<", '<'), 0);
}

TEST(Text, SlicesAndTrims)
{
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abc", 2, 10), "bc");
    EXPECT_EQ(Mid("abc", 4, 1), "");
    EXPECT_EQ(Mid("abc", 1, 0), "");
    EXPECT_EQ(MidToEnd("abc", 2), "bc");
    EXPECT_EQ(MidToEnd("abc", 4), "");
    // Span takes first and last positions, both inclusive, where Mid takes a count: 2 to 4 equals
    // Mid with 2 and 3.
    EXPECT_EQ(Span("abcdef", 2, 4), "bcd");
    EXPECT_EQ(Span("abcdef", 3, 2), "");
    EXPECT_EQ(TrimBlanks("  a b  "), "a b");
    EXPECT_EQ(TrimBlanks("\ta \t"), "\ta \t") << "only code 32 is a blank";
    EXPECT_EQ(TrimBlanks("   "), "");
}

TEST(Text, ComparesBinaryAndIgnoringCase)
{
    EXPECT_EQ(CompareBinary("B", "a"), -1);
    EXPECT_EQ(CompareBinary("ab", "abc"), -1);
    // Bytes must compare as unsigned; as a signed char, \xff would be -1 and sort before 'a'.
    EXPECT_EQ(CompareBinary("\xff", "a"), 1) << "codes above 127 sort after ASCII";
    EXPECT_EQ(CompareIgnoringCase("B", "a"), 1);
    EXPECT_EQ(CompareIgnoringCase("ABC", "abc"), 0);
    EXPECT_TRUE(StartsWithIgnoringCase("Style type=x", "STYLE"));
    EXPECT_FALSE(StartsWithIgnoringCase("STYL", "STYLE"));
    EXPECT_EQ(UpperAscii("a\xe4z["), "A\xe4Z[");
}

TEST(Text, LeadingNumberReadsTheNumberAtTheStart)
{
    struct Case
    {
        std::string_view text;
        double value;
    };
    // An exponent without digits is dropped, so "2e" gives 2, and a blank after the sign leaves no
    // number, so "- 4" gives 0.
    const Case cases[] = {
        { "12", 12 },   { "12x", 12 }, { "-45", -45 },  { "  7", 7 }, { "+3", 3 },
        { "1.5", 1.5 }, { ".5", 0.5 }, { "2e3", 2000 }, { "2e", 2 },  { "1E-2", 0.01 },
        { "", 0 },      { "x1", 0 },   { "-", 0 },      { ".", 0 },   { "- 4", 0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << "'" << c.text << "'";
    EXPECT_TRUE(std::isinf(LeadingNumber("1e999")));
    EXPECT_EQ(DecimalText(-45), "-45");
    EXPECT_EQ(DecimalText(0), "0");
}
