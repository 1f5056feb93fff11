/*
 * Tests the STYLE block scanner in two ways: on small pages with known counts, and on random pages
 * where its result must equal that of StepByStep, a plain rereading of the same rules. Both sides
 * blank the control characters first and are compared through the tally's Dump. StepByStep takes
 * ScanStyleDecls and UnwrapUrl from the code under test, so an error in those two shows only in
 * the fixed cases.
 */
#include "analysis/StyleScanner.h"

#include "analysis/StyleDecls.h"
#include "analysis/TagWalk.h"
#include "tests/CountedTexts.h"
#include "text/BlankControls.h"
#include "text/Text.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testing_support::TestTally;

// The style blocks of sContent scanned as a run scans them: after the main walk, whose own
// counts (of inline styles) are left out.
std::vector<std::string> StyleUrlsOf(std::string sContent)
{
    // Must come before the walk: the block tags carry positions in the text, so WalkTags and
    // ScanStyles have to see the same characters.
    text::BlankControlChars(sContent);
    TestTally links;
    TestTally images;
    TestTally inline_;
    std::vector<BlockTag> blockTags;
    WalkTags(sContent, links.tally, images.tally, inline_.tally, blockTags);
    TestTally css;
    ScanStyles(sContent, blockTags, css.tally);
    // The comparisons need a Dump whose order does not depend on the order of counting: the
    // scanner holds rules back until FlushRules, so an import of a block can be counted before
    // that block's rules.
    return css.Dump();
}

// One page and the counts expected from it.
struct StyleCase
{
    const char* sName;
    std::string sContent;
    // Each entry is the URL, "=" and its count; an empty list means that nothing may be counted.
    std::vector<std::string> css;
};

std::string Block(const std::string& sInner)
{
    return "<STYLE>" + sInner + "</STYLE>";
}

// Several rows fix what happens at the block end. A "{" or "@import " must begin inside the block,
// but the "}" or ")" that closes it may lie behind, so "@import url(a.css</STYLE>)" gives the URL
// "a.css</STYLE>". In "@import </STYLE> url(x.css)" the closing tag stands between the two words,
// and only blanks may, so nothing counts.
TEST(ScanStyles, CountsUrlsOfRulesAndImports)
{
    const StyleCase cases[] = {
        { "rule", Block("body { background: url(bg.gif) }"), { "bg.gif=1" } },
        { "two rules", Block("p{background:url(a.gif)} h1{background:url(a.gif)}"), { "a.gif=2" } },
        { "import", Block("@import url(s.css);"), { "s.css=1" } },
        { "import quoted", Block("@import url('s.css');"), { "s.css=1" } },
        { "import blanks inside", Block("@import url( s.css );"), { "s.css=1" } },
        { "import several blanks", Block("@import   url(s.css)"), { "s.css=1" } },
        { "import blank before (", Block("@import url (s.css);"), { "s.css=1" } },
        { "import in capitals", Block("@IMPORT URL(S.CSS)"), { "S.CSS=1" } },
        { "import with media", Block("@import url(s.css) screen;"), { "s.css=1" } },
        { "import without url", Block("@import 's.css';"), {} },
        { "import of empty url", Block("@import url();"), {} },
        { "double quotes kept",
          Block("@import url(\"s.css\"); p{a:url(\"b.gif\")}"),
          { "\"b.gif\"=1", "\"s.css\"=1" } },
        { "media block", Block("@media screen { p { background:url(a.gif) } }"), { "a.gif=1" } },
        { "url in a comment",
          Block("p { background:url(a.gif) /* url(c.gif) */ }"),
          { "a.gif=1", "c.gif=1" } },
        { "HTML comment markers", Block("<!-- p{background:url(a.gif)} -->"), { "a.gif=1" } },
        { "two blocks, import outside",
          Block("@import url(a.css);") + "@import url(x.css);" + Block("@import url(b.css);"),
          { "a.css=1", "b.css=1" } },
        { "lower case tag with attributes",
          "<style type='text/css'>p{a:url(a.gif)}</style>",
          { "a.gif=1" } },
        { "closing tag with a blank is no closing tag",
          "<STYLE>p{a:url(a.gif)}</STYLE ><STYLE>p{a:url(b.gif)}",
          {} },
        { "block runs to the next closing tag",
          "<STYLE>p{a:url(a.gif)}" + Block("p{a:url(b.gif)}"),
          { "a.gif=1", "b.gif=1" } },
        { "unclosed block counts nothing", "<STYLE>p{a:url(a.gif)}", {} },
        { "tag inside a block is not read",
          Block("<STYLE>p{a:url(a.gif)}") + "x</STYLE>",
          { "a.gif=1" } },
        { "any tag beginning with STYLE", "<STYLESHEET>p{a:url(a.gif)}</STYLE>", { "a.gif=1" } },
        { "closing STYLE tag alone", "</STYLE>p{a:url(a.gif)}</STYLE>", {} },
        { "rule runs on past the block",
          Block("p{color:red") + "<P>x:url(far.gif)}",
          { "far.gif=1" } },
        { "brace after the block is no rule", Block("p") + "{a:url(a.gif)}", {} },
        { "import whose URL lies past the block", Block("@import ") + " url(x.css)", {} },
        { "import whose ) lies past the block",
          Block("@import url(a.css") + ")",
          { "a.css</STYLE>=1" } },
        { "import after import", Block("@import @import url(x.css)"), { "x.css=1" } },
        { "imports in a row", Block("@import url(a.css); @import url(a.css);"), { "a.css=2" } },
        { "import without )", Block("@import url(a.css"), {} },
        { "rule without }", Block("p{a:url(a.gif)"), {} },
        { "no STYLE block", "<P STYLE='x'>p{a:url(a.gif)}", {} },
    };
    for (const StyleCase& c : cases) {
        // The row's name goes into the message because every row fails at this same line; EXPECT
        // lets the remaining rows run.
        EXPECT_EQ(StyleUrlsOf(c.sContent), c.css) << c.sName;
    }
}

// Blocks whose rules share one far "}": what they share is read once and counted as often as
// they share it.
TEST(ScanStyles, BlocksSharingOneFarEndCountWhatTheyShareOncePerBlock)
{
    // No block closes its "{", so all three rules run on to whatever "}" the test appends, and the
    // scanner gathers them into one call of ScanStyleDeclSuffixes.
    std::string sRules;
    for (int i = 0; i < 3; ++i)
        sRules += "<STYLE>{a:x</STYLE>";
    // Without a ";" the far URL is a blank-separated word in the value of each rule's single
    // declaration "a:".
    EXPECT_EQ(StyleUrlsOf(sRules + " url(far.gif)}"), (std::vector<std::string> { "far.gif=3" }));
    // Here the ";" puts the URL in a declaration of its own, which all three rules contain whole.
    EXPECT_EQ(StyleUrlsOf(sRules + ";b:url(far.gif)}"), (std::vector<std::string> { "far.gif=3" }));
    // Without any "}" no rule is complete, so the URL counts for none of them.
    EXPECT_EQ(StyleUrlsOf(sRules + " url(far.gif)"), (std::vector<std::string> {}));
}

// The scan as the steps of the block scanner read: every tag searched again, every rule and
// every @import read on its own.
std::vector<std::string> StepByStep(std::string sContent)
{
    text::BlankControlChars(sContent);
    TestTally css;
    // Taken after the blanking, so that the view shows the changed text. All positions below are
    // 1-based, with 0 for not found.
    const std::string_view c = sContent;
    int32_t nTagEnd = 0;
    for (;;) {
        const int32_t nTagStart = text::InStr(nTagEnd + 1, c, "<");
        if (nTagStart == 0)
            break;
        nTagEnd = text::InStr(nTagStart + 1, c, ">");
        if (nTagEnd == 0)
            break;
        const std::string_view t
            = text::TrimBlanks(text::Mid(c, nTagStart + 1, nTagEnd - nTagStart - 1));
        // The test for empty text protects t[0], as "<>" gives an empty tag text. Only the
        // beginning is compared, so STYLESHEET opens a block too.
        if (t.empty() || t[0] == '/' || !text::StartsWithIgnoringCase(t, "STYLE"))
            continue;
        const int32_t nClose = text::InStrCase(nTagEnd + 1, c, "</STYLE>");
        if (nClose == 0)
            break;
        const int32_t b = nTagEnd;
        // The position of the closing tag's ">": "</STYLE>" has 8 characters. In
        // "<STYLE>{}</STYLE>" nClose is 10 and nBlockEnd 17.
        const int32_t nBlockEnd = nClose + 7;
        // The search for tags goes on right behind the block, even when a rule of it ran farther;
        // that is how several blocks come to share one "}".
        nTagEnd = nBlockEnd;
        for (int32_t s = b;;) {
            const int32_t l = text::InStr(s + 1, c, "{");
            if (l == 0 || l > nBlockEnd)
                break;
            // Not compared with nBlockEnd: a rule may end behind its block.
            const int32_t r = text::InStr(l + 1, c, "}");
            if (r == 0)
                break;
            ScanStyleDecls(text::Mid(c, l + 1, r - l - 1), css.tally);
            // If r lies behind the block, the next "{" does too, and the loop ends there.
            s = r;
        }
        // Starts again at the opening tag, independently of the rules, so the URL in "{a:@import
        // url(z)}" counts twice, once as a rule's value and once as an import.
        for (int32_t s = b;;) {
            const int32_t d = text::InStrCase(s + 1, c, "@IMPORT ");
            if (d == 0 || d > nBlockEnd)
                break;
            // d + 7 is the blank that ends "@IMPORT ", which may also begin " URL". In "@import
            // url(x)" with d = 1, e is 8 and the span tested below, from 9 to 7, must come out
            // empty.
            const int32_t e = text::InStrCase(d + 7, c, " URL");
            if (e == 0)
                break;
            if (!text::TrimBlanks(text::Span(c, d + 8, e - 1)).empty()) {
                // Goes on just behind this "@IMPORT " and not at e, so that the second one in
                // "@import @import url(x.css)" is still found.
                s = d + 7;
                continue;
            }
            const int32_t f = text::InStr(e + 4, c, ")");
            if (f == 0)
                break;
            // The span includes the ")" at f, since UnwrapUrl gives nothing for a text that does
            // not end with it.
            const std::string_view u = UnwrapUrl(text::TrimBlanks(text::Span(c, e + 4, f)));
            if (!u.empty())
                css.tally.Count(u);
            s = d + 7;
        }
    }
    return css.Dump();
}

// Guards the remembered searches and the shared reading of rules, whose answers must not differ
// from fresh searches.
TEST(ScanStyles, CountsWhatTheStepsCountOnRandomPages)
{
    // Loose pieces, and pieces that make many blocks whose rules run on past them.
    const std::vector<std::string> loose
        = { "<STYLE>", "</STYLE>", "<style a>", "{", "}", ";",   ":",   " ",
            "url(",    "URL",      "(",         ")", "'", "a",   "B",   "@import ",
            "@IMPORT", " url",     "\x01",      "<", ">", "<P>", "\r\n" };
    // "}" is one piece among many here while "<STYLE>{" opens a rule at once, so rules of several
    // blocks often end at the same "}".
    const std::vector<std::string> blocks
        = { "<STYLE>{", "<STYLE>", "</STYLE>",       "a:", "url(x)", " ", ";",
            "}",        "URL(y)",  "@import url(z)", ":",  "'",      "x" };
    // A fixed seed gives the same pages in every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const auto* pieces : { &loose, &blocks }) {
        for (int nPage = 0; nPage < 20000; ++nPage) {
            std::string sPage;
            // From 0 to 79 pieces, so empty pages occur as well.
            const int nPieces = static_cast<int>(random() % 80);
            for (int i = 0; i < nPieces; ++i)
                sPage += (*pieces)[random() % pieces->size()];
            // ASSERT stops at the first page that differs and prints it.
            ASSERT_EQ(StyleUrlsOf(sPage), StepByStep(sPage)) << sPage;
        }
    }
}

} // namespace
