#include "analysis/FileAnalysisProbe.h"

#include <gtest/gtest.h>

namespace {

struct ScriptCase
{
    const char* sName;
    std::string sContent;
    bool bFound;
    std::vector<std::string> entries; // "entry=tag" in the order added
};

std::string Block(const std::string& sInner)
{
    return "<SCRIPT>" + sInner + "</SCRIPT>";
}

std::vector<std::string> InOrderAdded(cThesaurus& list)
{
    list.Sorted(false);
    return FileAnalysisProbe::Dump(list);
}

TEST(ScanScripts, ListsSourcesAndFunctionsInTheOrderFound)
{
    const std::string s80(80, 'n');
    const std::string p81(81, 'p');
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
        FileAnalysisProbe probe;
        probe.Content(c.sContent);
        EXPECT_EQ(probe.ScanScripts(), c.bFound) << c.sName;
        EXPECT_EQ(InOrderAdded(probe.Scripts()), c.entries) << c.sName;
    }
}

TEST(ScanScripts, SortsTheListAgainBeforeItAdds)
{
    FileAnalysisProbe probe;
    probe.Content(Block("function b() {} function a() {}"));
    probe.Scripts().Sorted(false);
    ASSERT_TRUE(probe.ScanScripts());
    EXPECT_TRUE(probe.Scripts().Sorted());
    EXPECT_EQ(FileAnalysisProbe::Dump(probe.Scripts()),
              (std::vector<std::string> { "function a=", "function b=" }));
}

} // namespace
