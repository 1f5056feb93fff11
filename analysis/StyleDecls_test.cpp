/*
 * Checks how a URL is cut out of a url(...) argument and how the URLs of a declaration list are
 * counted. UnwrapUrl is called on bare arguments; ScanStyleDecls fills a new TestTally per case,
 * whose Dump is compared as "url=count" strings in ascending order. The last two tests add to one
 * tally across calls and count by a factor other than 1.
 */
#include "analysis/StyleDecls.h"

#include "tests/CountedTexts.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestTally;

TEST(UnwrapUrl, TakesTheTextBetweenTheParentheses)
{
    // Blanks go before the quotes and are not trimmed again, so "(' a ')" keeps its inner blanks.
    // One quote cannot be both the opening and the closing one, so "(')" gives "'".
    const std::pair<std::string, std::string> cases[] = {
        { "(a)", "a" },       { "( a )", "a" }, { "('a')", "a" },
        { "( 'a' )", "a" },   { "(')", "'" },   { "('')", "" },
        { "()", "" },         { "a)", "" },     { "(a", "" },
        { "(", "" },          { "", "" },       { "(\"a\")", "\"a\"" },
        { "(' a ')", " a " }, { "('a)", "'a" }, { "(a),url(b)", "a),url(b" },
    };
    for (const auto& [sArg, sUrl] : cases)
        EXPECT_EQ(UnwrapUrl(sArg), sUrl) << "argument " << sArg;
}

struct DeclCase
{
    const char* sName;
    std::string sDecls;
    std::vector<std::string> css;
};

TEST(ScanStyleDecls, CountsUrlsOfDeclarationValues)
{
    // Two rows show the order of splitting. "background:url(a;b.gif)" is cut at ";" first, leaving
    // "url(a" without a ")" and "b.gif)" without a property, so nothing counts. Capitals sort
    // before small letters, hence B, a, b.
    const DeclCase cases[] = {
        { "plain", "background:url(a.gif)", { "a.gif=1" } },
        { "blank after colon, quotes", "background-image: url('a.gif')", { "a.gif=1" } },
        { "further words", "background: url(a.gif) no-repeat", { "a.gif=1" } },
        { "blanks inside the parentheses", "background:url( a.gif )", {} },
        { "word goes on after )", "background:url(a.gif)no-repeat", {} },
        { "empty url", "background:url()", {} },
        { "empty quoted url", "background:url('')", {} },
        { "URL in capitals keeps the case", "background:URL(A.GIF)", { "A.GIF=1" } },
        { "case makes two entries", "a:url(A.GIF) url(a.gif)", { "A.GIF=1", "a.gif=1" } },
        { "no property", "url(a.gif)", {} },
        { "empty declaration", "color:red;;background:url(b.png)", { "b.png=1" } },
        { "colon inside the url", "background:url(http://x/a.gif)", { "http://x/a.gif=1" } },
        { "two urls in one word", "background:url(a.gif),url(b.gif)", { "a.gif),url(b.gif=1" } },
        { "semicolon inside the url", "background:url(a;b.gif)", {} },
        { "double quotes kept", "background:url(\"a.gif\")", { "\"a.gif\"=1" } },
        { "counted twice", "a:url(x) url(x);b:url(x)", { "x=3" } },
        { "ascending exact order", "a:url(b) url(B) url(a)", { "B=1", "a=1", "b=1" } },
        { "url inside a longer word", "a:xurl(x)", { "x=1" } },
        { "control characters trimmed", "a:\x01url(x)\x02;", { "x=1" } },
        { "nothing", "", {} },
    };
    for (const DeclCase& c : cases) {
        TestTally css;
        ScanStyleDecls(c.sDecls, css.tally);
        EXPECT_EQ(css.Dump(), c.css) << c.sName;
    }
}

TEST(ScanStyleDecls, SecondDeclarationListRaisesTheCount)
{
    TestTally css;
    ScanStyleDecls("background:url(a.gif)", css.tally);
    ScanStyleDecls("background:url(a.gif)", css.tally);
    EXPECT_EQ(css.Dump(), std::vector<std::string> { "a.gif=2" });
}

TEST(ScanStyleDecls, CountsEachUrlAsOftenAsAsked)
{
    TestTally css;
    // x stands twice in the list, so it gets 2 * 1000000000000, far beyond 32 bits; the counts
    // must stay 64-bit all the way.
    ScanStyleDecls("a:url(x) url(y);b:url(x)", css.tally, 1000000000000);
    EXPECT_EQ(css.Dump(), (std::vector<std::string> { "x=2000000000000", "y=1000000000000" }));
}

} // namespace
