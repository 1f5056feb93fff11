#include "analysis/FileAnalysisProbe.h"

#include <gtest/gtest.h>

namespace {

struct StyleCase
{
    const char* sName;
    std::string sContent;
    std::vector<std::string> css;
};

std::string Block(const std::string& sInner)
{
    return "<STYLE>" + sInner + "</STYLE>";
}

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
        FileAnalysisProbe probe;
        probe.Content(c.sContent);
        probe.ScanStyles();
        EXPECT_EQ(FileAnalysisProbe::Dump(probe.Css()), c.css) << c.sName;
    }
}

} // namespace
