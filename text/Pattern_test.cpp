/*
 * Runs one table of text, pattern and wanted result through MatchPattern, covering each kind of
 * element, its edge cases and the patterns that do not parse.
 */
#include "text/Pattern.h"

#include <gtest/gtest.h>

using text::MatchPattern;
using text::PatternResult;

TEST(Pattern, EveryKindOfElement)
{
    struct Case
    {
        std::string_view text, pattern;
        PatternResult want;
    };
    const PatternResult M = PatternResult::Match, N = PatternResult::NoMatch,
                        I = PatternResult::Invalid;
    // "abcbc" against "a*bc" needs the fallback to the star: "bc" first matches at offset 1 with
    // text left over, then again at offset 3, where both end together. "[]" accepts no character,
    // so its negation "[!]" accepts every one. "*[" is Invalid although the star alone would
    // match, because the whole pattern is parsed before matching starts.
    const Case cases[] = {
        { "abc", "abc", M },      { "abc", "ab", N },
        { "ab", "abc", N },       { "", "", M },
        { "abc", "ABC", N }, // case is respected
        { "abc", "a?c", M },      { "ac", "a?c", N },
        { "", "*", M },           { "abc", "*", M },
        { "abc", "a*", M },       { "abc", "*c", M },
        { "abc", "a*b*c", M },    { "abcbc", "a*bc", M },
        { "abcb", "a*bc", N },    { "ab", "a**b", M },
        { "item1", "ITEM#", N },  { "ITEM1", "ITEM#", M },
        { "ITEM12", "ITEM#", N }, { "ITEM12", "ITEM#*", M },
        { "ITEMX", "ITEM#", N },  { "b", "[abc]", M },
        { "d", "[abc]", N },      { "d", "[!abc]", M },
        { "a", "[!abc]", N },     { "m", "[a-z]", M },
        { "M", "[a-z]", N },      { "-", "[a-]", M },
        { "-", "[-a]", M },       { "z", "[z-a]", N }, // a descending range holds nothing
        { "*", "[*]", M },        { "x", "[*]", N },
        { "?", "[?]", M },        { "#", "[#]", M },
        { "[", "[[]", M },        { "a", "[]", N },
        { "a", "[!]", M },        { "a]", "a]", M }, // a lone "]" is itself
        { "\xe4", "?", M },       { "\xe4", "[\xe0-\xff]", M }, // codes above 127
        { "abc", "a[bc", I },     { "abc", "*[", I },
    };
    // EXPECT lets the loop go on after a failure, so one run names every wrong row.
    for (const Case& c : cases)
        EXPECT_EQ(MatchPattern(c.text, c.pattern), c.want)
            << "'" << c.text << "' against '" << c.pattern << "'";
}
