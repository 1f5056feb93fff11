/*
 * Checks ScanScripts on small pages written out as strings. The table test sends each page through
 * Scripts, which blanks control characters, runs the main tag walk and scans the block tags it
 * noted, then compares the flag and the entries as plain strings. A second test builds the block
 * tags by hand with a TagCursor and scans twice into one list, to show that entries are appended
 * and that duplicates are remembered for a single call.
 */
#include "analysis/ScriptScanner.h"

#include "analysis/TagWalk.h"
#include "tests/CountedTexts.h"
#include "text/BlankControls.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a page and what the scan must give for it. sName appears in the message of
// a failed check.
struct ScriptCase
{
    const char* sName;
    std::string sContent;
    bool bFound;
    std::vector<std::string> entries; // "entry=tag" in the order added
};

// Wraps the text in a SCRIPT tag without attributes, so a case built with it expects functions and
// no source of the tag itself.
std::string Block(const std::string& sInner)
{
    return "<SCRIPT>" + sInner + "</SCRIPT>";
}

// The scripts of sContent scanned as a run scans them, after the main walk: whether a SCRIPT tag
// was met, and the entries as "-> source=" and "function name=parameters" in the order found.
struct Scripts
{
    // Takes the page by value because blanking changes it in place. That has to happen before the
    // walk: tags and entries refer to positions in the content, which must stay as it is until the
    // scan is done.
    explicit Scripts(std::string sContent)
    {
        text::BlankControlChars(sContent);
        // WalkTags needs somewhere to count links, images and CSS; these tallies are not checked
        // here.
        testing_support::TestTally links;
        testing_support::TestTally images;
        testing_support::TestTally css;
        std::vector<BlockTag> blockTags;
        WalkTags(sContent, links.tally, images.tally, css.tally, blockTags);
        ScriptEntryList found;
        bFound = ScanScripts(sContent, blockTags, found);
        for (const ScriptEntry& e : found) {
            // The list hands out views into its own block, and the list ends with this
            // constructor, so the texts are copied into strings.
            const std::string sText(e.sText), sParameters(e.sParameters);
            if (e.kind == ScriptEntry::Kind::Source)
                entries.push_back("-> " + sText + "=");
            else
                entries.push_back("function " + sText + "=" + sParameters);
        }
    }
    bool bFound = false;
    std::vector<std::string> entries;
};

TEST(ScanScripts, ListsSourcesAndFunctionsInTheOrderFound)
{
    // Both limits of the scanner are 80 characters, and the cases sit on either side: s80 is the
    // longest name taken and s80 + "x" is one too long; p81 is one too long for parameters, and
    // p81.substr(1) just fits.
    const std::string s80(80, 'n');
    const std::string p81(81, 'p');
    // Some results follow from the simple rules of the scan. A body ends at the first "}", so
    // outer ends with inner's brace and inner is passed over. The declaration "function f();"
    // takes the "{" and "}" of g as its body, so g is missing. A source of one blank is not empty
    // and is listed as "", while SRC='' is not listed. A self-closed SCRIPT tag still opens a
    // block up to the next "</SCRIPT>", which swallows the tag for b.js.
    const ScriptCase cases[] = {
        { "no SCRIPT tag", "<P>function f() {}</P>", false, {} },
        { "source", "<SCRIPT SRC='lib.js'></SCRIPT>", true, { "-> lib.js=" } },
        { "source lower case unquoted", "<script src=lib.js></script>", true, { "-> lib.js=" } },
        { "source after TYPE",
          "<SCRIPT TYPE='text/javascript' SRC='a.js'></SCRIPT>",
          true,
          { "-> a.js=" } },
        { "same source twice",
          "<SCRIPT SRC='a.js'></SCRIPT><SCRIPT SRC='a.js'></SCRIPT>",
          true,
          { "-> a.js=" } },
        { "sources differing in case",
          "<SCRIPT SRC='a.js'></SCRIPT><SCRIPT SRC='A.js'></SCRIPT>",
          true,
          { "-> a.js=", "-> A.js=" } },
        { "empty source", "<SCRIPT SRC=''></SCRIPT>", true, {} },
        { "blank source", "<SCRIPT SRC=' '></SCRIPT>", true, { "-> =" } },
        { "blank sources listed once",
          "<SCRIPT SRC=' '></SCRIPT><SCRIPT SRC='a.js'></SCRIPT><SCRIPT SRC='  '></SCRIPT>",
          true,
          { "-> =", "-> a.js=" } },
        { "no functions", Block("var x = 1;"), true, {} },
        { "function", Block("function init() { start(); }"), true, { "function init=" } },
        { "parameters",
          Block("function add(a, b) { return a + b; }"),
          true,
          { "function add=a, b" } },
        { "blank before (", Block("function add (a,b) { }"), true, { "function add=a,b" } },
        { "same name in two blocks",
          Block("function f(a) {}") + Block("function f(b) {}"),
          true,
          { "function f=a" } },
        { "name of 80", Block("function " + s80 + "() {}"), true, { "function " + s80 + "=" } },
        { "name of 81 passed over",
          Block("function " + s80 + "x() {} function g() {}"),
          true,
          { "function g=" } },
        { "parameters of 80",
          Block("function f(" + p81.substr(1) + ") {}"),
          true,
          { "function f=" + p81.substr(1) } },
        { "parameters of 81", Block("function f(" + p81 + ") {}"), true, { "function f=..." } },
        { "no blank after function", Block("var f = function(a) { return a; }"), true, {} },
        { "( right after the blank", Block("var f = function (a) { return g(a); }"), true, {} },
        { "dotted name", Block("function a.b() {}"), true, { "function a.b=" } },
        { "HTML comment markers", Block("<!-- function f() {} // -->"), true, { "function f=" } },
        { "declaration without body",
          Block("function f(); function g() { }"),
          true,
          { "function f=" } },
        { "nested functions",
          Block("function outer() { function inner() { } }"),
          true,
          { "function outer=" } },
        { "word function in a comment",
          Block("// this function is called later\nfunction h() {}"),
          true,
          { "function h=" } },
        { "self-closed SCRIPT tag",
          "<SCRIPT SRC='a.js'/>function f() {}<SCRIPT SRC='b.js'></SCRIPT>",
          true,
          { "-> a.js=", "function f=" } },
        { "missing closing tag", "<SCRIPT>function f() {}<SCRIPT SRC='b.js'>", true, {} },
        { "< inside a block",
          Block("if (a < b) { w('<SCRIPT SRC=\"z.js\">'); } function f() {}"),
          true,
          { "function f=" } },
        { "NOSCRIPT is no SCRIPT tag", "<NOSCRIPT>function f() {}</NOSCRIPT>", false, {} },
        { "closing tag with a blank", "<SCRIPT>function f() {}</SCRIPT >", true, {} },
        { "closing tag in lower case",
          "<SCRIPT>function f() {}</script>",
          true,
          { "function f=" } },
        { ") past the block", Block("function f(") + ")", true, {} },
        { "} past the block", Block("function f() {") + "}", true, {} },
        { "FUNCTION in capitals", Block("FUNCTION Big(X) {}"), true, { "function Big=X" } },
        { "order found, not sorted",
          Block("function b() {} function a() {}"),
          true,
          { "function b=", "function a=" } },
    };
    for (const ScriptCase& c : cases) {
        // Every case is scanned afresh, so no source or name met in one case can suppress an entry
        // in another.
        const Scripts scripts(c.sContent);
        // EXPECT and not ASSERT: a failed case does not keep the later ones from running.
        EXPECT_EQ(scripts.bFound, c.bFound) << c.sName;
        EXPECT_EQ(scripts.entries, c.entries) << c.sName;
    }
}

// The scanner's memory of names lives for one call. The second scan therefore lists b and a again,
// behind those of the first, and keeps the order b, a in which they stand in the page.
TEST(ScanScripts, AppendsToTheEntriesGivenAndListsInTheOrderFoundEachTime)
{
    std::string sContent = Block("function b() {} function a() {}");
    TagCursor walk(sContent);
    std::vector<BlockTag> blockTags;
    // Comparing the whole tag text is enough here, as the page's one SCRIPT tag has no attributes.
    while (walk.NextTag())
        if (walk.TagText() == "SCRIPT")
            blockTags.push_back({ walk.TagStart(), walk.TagEnd(), walk.TagText() });
    ScriptEntryList entries;
    // A failure stops the test at once, since the names below mean nothing if a scan met no SCRIPT
    // tag.
    ASSERT_TRUE(ScanScripts(sContent, blockTags, entries));
    ASSERT_TRUE(ScanScripts(sContent, blockTags, entries));
    std::vector<std::string> names;
    for (const ScriptEntry& e : entries)
        names.emplace_back(e.sText);
    EXPECT_EQ(names, (std::vector<std::string> { "b", "a", "b", "a" }));
}

} // namespace
