#include "check/CssReferences.h"
#include "check/PageReferences.h"
#include "check/TextPosition.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Targets(std::string_view sPage)
{
    PageFacts facts;
    ReadPageFacts(sPage, true, facts);
    std::vector<std::string> out;
    for (const PageReference& r : facts.references)
        out.emplace_back(r.sTarget);
    return out;
}

using Strings = std::vector<std::string>;

TEST(PageReferences, WhatABrowserRequestsAndNothingElse)
{
    struct Case
    {
        const char* sPage;
        Strings want;
    } cases[] = {
        { "<script>document.write('<a href=\"no.html\">')</script><a href=yes.html>",
          { "yes.html" } },
        { "<script type=\"text/json\">{\"src\":\"x\"}</script>", {} },
        { "<a href=\"a&amp;b.html\">", { "a&b.html" } },
        { "<img srcset=\"a.png 1x, b.png 2x,c.png\">", { "a.png", "b.png", "c.png" } },
        // As the standard splits it: a comma inside a URL is part of it.
        { "<img srcset=\"a.png,b.png\">", { "a.png,b.png" } },
        { "<img srcset=\"x.png 100w (max(1,2)), y.png\">", { "x.png", "y.png" } },
        { "<meta http-equiv=refresh content=\"0; url=next.html\">", { "next.html" } },
        { "<meta http-equiv=refresh content=\"5\">", {} },
        { "<meta name=x content=\"0; url=no.html\">", {} },
        { "<input src=no.png><input type=IMAGE src=yes.png>", { "yes.png" } },
        { "<svg><style>.a{fill:url(s.svg)}</style><use xlink:href=\"i.svg#x\"/></svg>",
          { "s.svg", "i.svg#x" } },
        { "<p style=\"background:url(&quot;q.png&quot;)\">", { "q.png" } },
        { "<style>/* url(no.png) */ @import 'i.css'; @import url(j.css); a{b:url( k.png )}</style>",
          { "i.css", "j.css", "k.png" } },
        { "<link rel=\"Alternate StyleSheet\" href=s.css><link rel=icon href=i.ico>",
          { "s.css", "i.ico" } },
        { "<object data=o.pdf></object><embed src=e.swf><form action=f.cgi>"
          "<button formaction=b.cgi>",
          { "o.pdf", "e.swf", "f.cgi", "b.cgi" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Targets(c.sPage), c.want) << c.sPage;
}

// What is text to a browser names nothing, and the namespace decides what an element names.
TEST(PageReferences, ForeignContentAsABrowserBuildsIt)
{
    struct Case
    {
        const char* sPage;
        Strings want;
    } cases[] = {
        { "<svg><![CDATA[ x > <a href=\"no.html\"> ]]></svg><a href=yes.html>", { "yes.html" } },
        { "<![CDATA[ x > <a href=yes.html> ]]>", { "yes.html" } }, // in HTML a comment to ">"
        { "<div><svg></div><script>document.write('<a href=\"no.html\">')</script>", {} },
        { "<svg><p><title><a href=no.html></title>", {} },
        { "<svg><foreignObject><textarea><img src=no.png></textarea>", {} },
        { "<math><mi><style>a{b:url(s.png)}<a href=no.html></style>", { "s.png" } },
        { "<a xlink:href=no.html href=a.html><image src=i.png srcset=\"j.png 2x\" href=no.png>"
          "<use href=no.svg>",
          { "a.html", "i.png", "j.png" } },
        { "<svg><a href=s.html xlink:href=t.html></a><image href=u.png src=no.png/>"
          "<script src=no.js></script></svg>",
          { "s.html", "t.html", "u.png" } },
        { "<math><style>a{b:url(no.png)}</style><a href=no.html><mi style='c:url(m.png)'>",
          { "m.png" } },
        { "<svg><meta http-equiv=refresh content=\"0; url=r.html\">", { "r.html" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Targets(c.sPage), c.want) << c.sPage;
}

TEST(PageReferences, IdsOnlyOfElements)
{
    struct Case
    {
        const char* sPage;
        Strings want;
    } cases[] = {
        { "<svg><![CDATA[<b id=\"ghost\">]]><g id=g></g></svg><p id=p>", { "g", "p" } },
        { "<title><b id=t></title><style><b id=s></style><b id=b>", { "b" } },
        { "<svg><a name=n id=i></a></svg><math><a name=m></a></math><a name=h>", { "h", "i" } },
    };
    for (const Case& c : cases) {
        PageFacts facts;
        ReadPageFacts(c.sPage, false, facts);
        EXPECT_EQ(facts.ids, c.want) << c.sPage;
    }
    PageFacts facts;
    ReadPageFacts("<svg><base href=no/></svg><base href=yes/>", false, facts);
    EXPECT_EQ(facts.sBase, "yes/");
}

TEST(PageReferences, BaseIdsAndRefresh)
{
    PageFacts facts;
    ReadPageFacts("<base target=x><base href=\"one/\"><base href=two/>"
                  "<p id=b></p><a name=a></a><p id=b></p><p id=\"\"></p>"
                  "<meta http-equiv=REFRESH content=\"0;URL='t.html'\">",
                  false, facts);
    EXPECT_EQ(facts.sBase, "one/");
    EXPECT_EQ(facts.ids, (Strings { "a", "b" }));
    EXPECT_EQ(facts.sRefresh, "t.html");
    EXPECT_TRUE(facts.references.empty());
}

// Only the attributes that name something are kept of a tag: the rest, however many, change
// nothing, nor do their duplicates; the first of each name still wins.
TEST(PageReferences, OtherAttributesChangeNothing)
{
    std::string sOthers;
    for (int i = 0; i < 3000; ++i)
        sOthers += " x" + std::to_string(i) + "=v";
    const std::string sPage = "<a" + sOthers + " HREF=one.html href=two.html id=i" + sOthers
        + " id=j><img src=a.png" + sOthers + " srcset='b.png 2x'>" + "<svg><font" + sOthers
        + " color=red><a name=n></a></font></svg>";
    PageFacts facts;
    ReadPageFacts(sPage, true, facts);
    Strings targets;
    for (const PageReference& r : facts.references)
        targets.emplace_back(r.sTarget);
    EXPECT_EQ(targets, (Strings { "one.html", "a.png", "b.png" }));
    EXPECT_EQ(facts.references[0].nOffset, sPage.find("one.html"));
    // The font with a colour leaves the svg: its a is HTML's, and its name an id.
    EXPECT_EQ(facts.ids, (Strings { "i", "n" }));
}

TEST(PageReferences, OffsetsPointAtTheValue)
{
    const std::string sPage = "<img srcset=\"a.png 1x, b.png 2x\">\n<div style='x: url(c.png)'>";
    PageFacts facts;
    ReadPageFacts(sPage, true, facts);
    ASSERT_EQ(facts.references.size(), 3u);
    EXPECT_EQ(facts.references[0].nOffset, sPage.find("a.png"));
    EXPECT_EQ(facts.references[1].nOffset, sPage.find("b.png"));
    EXPECT_EQ(facts.references[2].nOffset, sPage.find("c.png"));
}

TEST(CssReferences, EscapesAndImports)
{
    std::vector<CssReference> refs;
    FindCssReferences("@import url(\"a.css\") screen; b{c:url(d\\).png)} e{f:url('\\67 .png')}"
                      "g{h:URL(i.png)} xurl(no.png) 'url(no2.png)'",
                      refs);
    ASSERT_EQ(refs.size(), 4u);
    EXPECT_EQ(refs[0].sUrl, "a.css");
    EXPECT_TRUE(refs[0].bImport);
    EXPECT_EQ(refs[1].sUrl, "d).png");
    EXPECT_FALSE(refs[1].bImport);
    EXPECT_EQ(refs[2].sUrl, "g.png");
    EXPECT_EQ(refs[3].sUrl, "i.png");
}

TEST(TextPosition, LinesAndColumnsInCharactersOrBytes)
{
    TextPosition utf8("a\r\nb\rc\n\xC3\xA4x");
    int64_t nLine, nColumn;
    utf8.At(0, nLine, nColumn);
    EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(int64_t(1), int64_t(1)));
    utf8.At(3, nLine, nColumn); // "b" after CR LF
    EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(int64_t(2), int64_t(1)));
    utf8.At(5, nLine, nColumn); // "c" after a lone CR
    EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(int64_t(3), int64_t(1)));
    utf8.At(9, nLine, nColumn); // "x" after a two-byte character: column 2
    EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(int64_t(4), int64_t(2)));
    utf8.At(1, nLine, nColumn); // asked again further up
    EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(int64_t(1), int64_t(2)));
    TextPosition bytes("\xE4\xE4x"); // not UTF-8: bytes
    bytes.At(2, nLine, nColumn);
    EXPECT_EQ(nColumn, 3);
}

// Longer texts are passed eight bytes at a time: line breaks and characters across those
// eight, CR LF split between them, every offset against a count byte by byte.
TEST(TextPosition, LongTextsGiveWhatACountByteByByteGives)
{
    const std::string texts[] = {
        "0123456789abcdefghij\nklmnopqrstuvwxyz0123456789",
        "0123456\r\n89abcdef\r0123456789\rabcdefghij\n\n\r\r0123456789",
        "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xE2\x82\xAC\xE2\x82\xAC\n\xF0\x9F\x98\x80"
        "abcdefghijk",
        "\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4\n\xE4\xE4\xE4\xE4\xE4\xE4\xE4\xE4", // not UTF-8
        // CR LF across blocks of sixteen and eight, a CR last in a block, breaks close together.
        "0123456789abcde\r\n123456789abcde\r0123456\r\n\n\r\r\n\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3"
        "\xA4\xC3\xA4\xC3\xA4\xC3\xA4\nx\r",
    };
    for (const ColumnUnit unit : { ColumnUnit::Characters, ColumnUnit::Bytes })
        for (const std::string& s : texts) {
            const bool bCharacters = unit == ColumnUnit::Characters && IsValidUtf8(s);
            int64_t nWantLine = 1, nWantColumn = 1;
            TextPosition position(s, unit);
            for (size_t i = 0; i <= s.size(); ++i) {
                int64_t nLine, nColumn;
                position.At(i, nLine, nColumn);
                EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(nWantLine, nWantColumn))
                    << "offset " << i << " of " << s;
                if (i == s.size())
                    break;
                const char c = s[i];
                if (c == '\n' || (c == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) {
                    ++nWantLine;
                    nWantColumn = 1;
                } else if (!bCharacters || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                    ++nWantColumn;
                }
            }
            // Asked for far offsets first, then each one again.
            TextPosition jumps(s, unit);
            int64_t nLine, nColumn, nLine2, nColumn2;
            jumps.At(s.size(), nLine, nColumn);
            position.At(s.size(), nLine2, nColumn2);
            EXPECT_EQ(std::make_pair(nLine, nColumn), std::make_pair(nLine2, nColumn2)) << s;
        }
}

// A question further up walks back from where the last one ended: for every pair of offsets, the
// second answer is the one a fresh position gives, line breaks (CR LF split between the two
// offsets too) and characters between them or not.
TEST(TextPosition, AQuestionFurtherUpGivesWhatAFreshPositionGives)
{
    const std::string texts[] = {
        "ab\r\ncd\ref\n\ngh",
        "\xC3\xA4"
        "b\n\xE2\x82\xAC\r\n\xF0\x9F\x98\x80x\ry",
        "\xE4\xE4\n\xE4\r\xE4", // not UTF-8: bytes
    };
    for (const ColumnUnit unit : { ColumnUnit::Characters, ColumnUnit::Bytes })
        for (const std::string& s : texts)
            for (size_t a = 0; a <= s.size(); ++a)
                for (size_t b = 0; b <= a; ++b) {
                    TextPosition walked(s, unit), fresh(s, unit);
                    int64_t nLine, nColumn, nWantLine, nWantColumn;
                    walked.At(a, nLine, nColumn);
                    walked.At(b, nLine, nColumn);
                    fresh.At(b, nWantLine, nWantColumn);
                    EXPECT_EQ(std::make_pair(nLine, nColumn),
                              std::make_pair(nWantLine, nWantColumn))
                        << "from " << a << " to " << b << " of " << s;
                    walked.At(a, nLine, nColumn); // and forward again from there
                    fresh.At(a, nWantLine, nWantColumn);
                    EXPECT_EQ(std::make_pair(nLine, nColumn),
                              std::make_pair(nWantLine, nWantColumn));
                }
}

} // namespace
