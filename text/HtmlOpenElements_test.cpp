#include "text/HtmlOpenElements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A page's tokens as a browser's tree builder gets them, with the tokenizer switched and
// CDATA sections allowed as the open elements tell: start tags written with their namespace
// ("<svg:rect>"; HTML's bare), end tags, text in quotes, comments.
class Tokens final : public text::HtmlTokenSink
{
public:
    Tokens() = default; // keeping the open elements from the start
    explicit Tokens(std::string_view sPage) : open(sPage) { } // from the first svg or math

    std::string sOut;

    void OnStartTag(text::HtmlTokenizer& t, const text::HtmlTag& tag) override
    {
        const text::HtmlElementStart start = open.OnStartTag(tag);
        t.SetState(start.next);
        t.AllowCdata(open.InForeignContent());
        const char* sNs = start.ns == text::HtmlNamespace::Svg ? "svg:"
            : start.ns == text::HtmlNamespace::MathMl          ? "math:"
                                                               : "";
        Write({ "<", sNs, tag.sName, ">" });
    }
    void OnEndTag(text::HtmlTokenizer& t, const text::HtmlTag& tag) override
    {
        open.OnEndTag(tag);
        t.AllowCdata(open.InForeignContent());
        Write({ "</", tag.sName, ">" });
    }
    void OnComment(text::HtmlTokenizer&, std::string_view s) override
    {
        Write({ "<!--", s, "-->" });
    }
    void OnText(text::HtmlTokenizer&, std::string_view s) override
    {
        if (!sOut.empty() && sOut.back() == '\'' && mLastWasText) {
            sOut.pop_back();
            sOut.append(s);
            sOut += '\'';
            return;
        }
        Write({ "'", s, "'" });
        mLastWasText = true;
    }

    text::HtmlOpenElements open;

private:
    void Write(std::initializer_list<std::string_view> pieces)
    {
        if (!sOut.empty())
            sOut += ' ';
        for (const std::string_view s : pieces)
            sOut.append(s);
        mLastWasText = false;
    }
    bool mLastWasText = false;
};

// The tokens, alike whether the open elements are kept from the start or from the first svg
// or math on.
std::string Tokenize(std::string_view sPage)
{
    Tokens eager, lazy(sPage);
    text::HtmlTokenizer(sPage, eager, true).Run();
    text::HtmlTokenizer(sPage, lazy, true).Run();
    EXPECT_EQ(eager.sOut, lazy.sOut) << sPage;
    return lazy.sOut;
}

using Case = std::pair<const char*, const char*>; // a page, its tokens

void ExpectTokens(std::initializer_list<Case> cases)
{
    for (const auto& [sPage, sWant] : cases)
        EXPECT_EQ(Tokenize(sPage), sWant) << sPage;
}

TEST(HtmlOpenElements, CdataSectionsOnlyWhereTheCurrentNodeIsNotHtml)
{
    ExpectTokens({
        { "<svg><![CDATA[ x > <a href=y> ]]></svg>", "<svg:svg> ' x > <a href=y> ' </svg>" },
        { "<math><![CDATA[<b id=ghost>]]></math>", "<math:math> '<b id=ghost>' </math>" },
        { "<![CDATA[ x ]]><b>", "<!--[CDATA[ x ]]--> <b>" },
        { "<svg></svg><![CDATA[<a>]]>", "<svg:svg> </svg> <!--[CDATA[<a--> ']]>'" },
        // An integration point is itself an SVG element; what HTML opens in it is not.
        { "<svg><foreignObject><![CDATA[<a>]]>", "<svg:svg> <svg:foreignobject> '<a>'" },
        { "<svg><foreignObject><p><![CDATA[<a>]]>",
          "<svg:svg> <svg:foreignobject> <p> <!--[CDATA[<a--> ']]>'" },
        { "<svg><title><svg><![CDATA[<a>]]>", "<svg:svg> <svg:title> <svg:svg> '<a>'" },
    });
}

TEST(HtmlOpenElements, TheTokenizerSwitchesInHtmlContentOnly)
{
    ExpectTokens({
        { "<title>&amp;<a></title><textarea>&amp;<a></textarea>",
          "<title> '&<a>' </title> <textarea> '&<a>' </textarea>" },
        { "<style>&amp;<a></style><xmp><a></xmp><iframe><a></iframe><noembed><a></noembed>"
          "<noframes><a></noframes>",
          "<style> '&amp;<a>' </style> <xmp> '<a>' </xmp> <iframe> '<a>' </iframe> <noembed> "
          "'<a>' </noembed> <noframes> '<a>' </noframes>" },
        { "<script>&amp;<a></script>", "<script> '&amp;<a>' </script>" },
        { "<plaintext></plaintext><a>", "<plaintext> '</plaintext><a>'" },
        // Scripting off: noscript holds markup.
        { "<noscript><a href=x></noscript>", "<noscript> <a> </noscript>" },
        { "<svg><title>&amp;<a></title>", "<svg:svg> <svg:title> '&' <a> </title>" },
        { "<svg><script><a></script>", "<svg:svg> <svg:script> <svg:a> </script>" },
        { "<svg><plaintext><a>", "<svg:svg> <svg:plaintext> <svg:a>" },
        { "<math><textarea><a></textarea>", "<math:math> <math:textarea> <math:a> </textarea>" },
    });
}

// Each start tag inside SVG, then <style><a>: the a is text where the tag ended foreign
// content and a tag of SVG's where it did not.
TEST(HtmlOpenElements, BreakoutTagsEndForeignContent)
{
    const char* breakouts[]
        = { "b",           "big",         "blockquote", "body",  "br",
            "center",      "code",        "dd",         "div",   "dl",
            "dt",          "em",          "embed",      "h1",    "h2",
            "h3",          "h4",          "h5",         "h6",    "head",
            "hr",          "i",           "img",        "li",    "listing",
            "menu",        "meta",        "nobr",       "ol",    "p",
            "pre",         "ruby",        "s",          "small", "span",
            "strong",      "strike",      "sub",        "sup",   "table",
            "tt",          "u",           "ul",         "var",   "font color=red",
            "font face=x", "font size=2", "DIV" };
    for (const char* sTag : breakouts) {
        const std::string sPage = std::string("<svg><g><") + sTag + "><style><a></style>";
        EXPECT_NE(Tokenize(sPage).find("'<a>'"), std::string::npos) << sPage;
    }
    const char* others[]
        = { "font",   "font class=x", "a",       "abbr",   "address", "article", "aside",
            "button", "form",         "footer",  "header", "image",   "label",   "main",
            "nav",    "object",       "section", "select", "script",  "style",   "textarea",
            "video",  "iframe",       "math",    "svg",    "table-x" };
    for (const char* sTag : others) {
        const std::string sPage = std::string("<svg><g><") + sTag + "><style><a></style>";
        EXPECT_NE(Tokenize(sPage).find("<svg:a>"), std::string::npos) << sPage;
    }
}

TEST(HtmlOpenElements, IntegrationPointsTakeHtml)
{
    ExpectTokens({
        { "<svg><foreignObject><textarea><a></textarea>",
          "<svg:svg> <svg:foreignobject> <textarea> '<a>' </textarea>" },
        { "<svg><desc><style><a></style>", "<svg:svg> <svg:desc> <style> '<a>' </style>" },
        // The HTML a inside SVG's title: the title's end tag, met at an HTML element and
        // stopped by the special SVG title, is ignored.
        { "<svg><title><a></title><rect>", "<svg:svg> <svg:title> <a> </title> <rect>" },
        { "<math><mi><style><a></style>", "<math:math> <math:mi> <style> '<a>' </style>" },
        { "<math><ms><textarea><b></textarea>",
          "<math:math> <math:ms> <textarea> '<b>' </textarea>" },
        { "<math><mi><mglyph><malignmark><b>",
          "<math:math> <math:mi> <math:mglyph> <math:malignmark> <b>" },
        { "<math><annotation-xml encoding=\"Text/HTML\"><script>x<a></script>",
          "<math:math> <math:annotation-xml> <script> 'x<a>' </script>" },
        { "<math><annotation-xml encoding=application/xhtml+xml><style><a>",
          "<math:math> <math:annotation-xml> <style> '<a>'" },
        { "<math><annotation-xml><script><a></script><svg><rect>",
          "<math:math> <math:annotation-xml> <math:script> <math:a> </script> <svg:svg> "
          "<svg:rect>" },
        { "<math><svg><mi><style>", "<math:math> <math:svg> <math:mi> <style>" },
        { "<svg><math><b>", "<svg:svg> <svg:math> <b>" },
        { "<svg><font color=red><title><a></title>", "<svg:svg> <font> <title> '<a>' </title>" },
        { "<svg><font><title><a></title>", "<svg:svg> <svg:font> <svg:title> <a> </title>" },
        // In HTML, annotation-xml and foreignobject are elements like any.
        { "<annotation-xml encoding=text/html><svg><foreignobject><![CDATA[x]]>",
          "<annotation-xml> <svg:svg> <svg:foreignobject> 'x'" },
    });
}

TEST(HtmlOpenElements, EndTagsCloseForeignContentAsFarAsTheyReach)
{
    ExpectTokens({
        { "<div><svg></div><script><a></script>",
          "<div> <svg:svg> </div> <script> '<a>' </script>" },
        // No div open: the end tag is ignored, and the svg stays open.
        { "<svg></div><script><a></script>", "<svg:svg> </div> <svg:script> <svg:a> </script>" },
        { "<svg></p><style><a></style>", "<svg:svg> </p> <style> '<a>' </style>" },
        { "<svg></br><style><a></style>", "<svg:svg> </br> <style> '<a>' </style>" },
        { "<svg/><style><a></style>", "<svg:svg> <style> '<a>' </style>" },
        { "<svg><g></svg><style><a>", "<svg:svg> <svg:g> </svg> <style> '<a>'" },
        { "<svg><g></G><rect/></svg><style><a>",
          "<svg:svg> <svg:g> </g> <svg:rect> </svg> <style> '<a>'" },
        { "<span><svg></span><style><a></style>",
          "<span> <svg:svg> </span> <style> '<a>' </style>" },
        { "<custom-el><svg></custom-el><style>", "<custom-el> <svg:svg> </custom-el> <style>" },
        // A special element stops what no block end tag reaches past.
        { "<custom-el><div><svg></custom-el><rect>",
          "<custom-el> <div> <svg:svg> </custom-el> <svg:rect>" },
        { "<span><svg><desc></span></desc><rect>",
          "<span> <svg:svg> <svg:desc> </span> </desc> <svg:rect>" },
        // An integration point bounds the scope an end tag looks through.
        { "<div><svg><foreignObject></div></foreignObject><rect>",
          "<div> <svg:svg> <svg:foreignobject> </div> </foreignobject> <svg:rect>" },
        { "<h1><svg></h2><style>", "<h1> <svg:svg> </h2> <style>" },
        { "<ul><li><svg></ul><style>", "<ul> <li> <svg:svg> </ul> <style>" },
        { "<dl><dd><svg></dd><style>", "<dl> <dd> <svg:svg> </dd> <style>" },
        { "<button><svg></button><style>", "<button> <svg:svg> </button> <style>" },
        { "<object><svg></object><style>", "<object> <svg:svg> </object> <style>" },
        { "<template><svg></template><style>", "<template> <svg:svg> </template> <style>" },
        // Formatting elements: closed with what is above them, or taken out from under a
        // special element, the foreign elements above it closing.
        { "<b><svg></b><style><a>", "<b> <svg:svg> </b> <style> '<a>'" },
        { "<b><div><svg></b><rect>", "<b> <div> <svg:svg> </b> <rect>" },
        { "<a><svg><a><style>", "<a> <svg:svg> <svg:a> <svg:style>" },
        // A li the second one closed is not open for the end tag.
        { "<li>a<li>b</li><svg></li><rect>", "<li> 'a' <li> 'b' </li> <svg:svg> </li> <svg:rect>" },
        { "<p>a<p>b</p><svg></p><rect>", "<p> 'a' <p> 'b' </p> <svg:svg> </p> <rect>" },
        // The form's end tag takes the form out and leaves the svg in it open.
        { "<form><svg></form><style><a>", "<form> <svg:svg> </form> <svg:style> <svg:a>" },
        { "<div><form></div><svg></form><style>",
          "<div> <form> </div> <svg:svg> </form> <svg:style>" },
    });
}

TEST(HtmlOpenElements, TablesCloseCellsRowsAndWhatIsInThem)
{
    ExpectTokens({
        { "<table><tr><td><svg></table><style><a>",
          "<table> <tr> <td> <svg:svg> </table> <style> '<a>'" },
        { "<table><td>x<td><svg></td><style>", "<table> <td> 'x' <td> <svg:svg> </td> <style>" },
        { "<table><caption><svg></caption><style>",
          "<table> <caption> <svg:svg> </caption> <style>" },
        { "<table><tbody><tr><svg></tr><style>", "<table> <tbody> <tr> <svg:svg> </tr> <style>" },
        { "<table><tbody><svg></tbody><style>", "<table> <tbody> <svg:svg> </tbody> <style>" },
        // A new cell, row or group at an integration point clears the foreign content away.
        { "<table><td><svg><foreignObject><td><![CDATA[x]]>",
          "<table> <td> <svg:svg> <svg:foreignobject> <td> <!--[CDATA[x]]-->" },
        { "<table><svg><foreignObject><tr><![CDATA[x]]>",
          "<table> <svg:svg> <svg:foreignobject> <tr> <!--[CDATA[x]]-->" },
        // A column group ends at anything but col, before the svg begins.
        { "<table><colgroup><svg><style>", "<table> <colgroup> <svg:svg> <svg:style>" },
        // End tags of parts that are not open are ignored.
        { "<table><svg></td></tr></tbody><rect>",
          "<table> <svg:svg> </td> </tr> </tbody> <svg:rect>" },
        // Outside a table, cell tags make no element.
        { "<td><svg></td><rect>", "<td> <svg:svg> </td> <svg:rect>" },
    });
}

// However deep a page nests, the kept elements stay few, and the innermost still decide.
TEST(HtmlOpenElements, NestingIsBounded)
{
    std::string sPage;
    for (int i = 0; i < 100000; ++i)
        sPage += "<div><span>";
    sPage += "<svg>";
    for (int i = 0; i < 100000; ++i)
        sPage += "<g>";
    sPage += "<![CDATA[<a>]]></g>";
    Tokens sink(sPage);
    text::HtmlTokenizer tokenizer(sPage, sink, true);
    tokenizer.Run();
    EXPECT_LE(sink.open.Kept(), text::HtmlOpenElements::kMaxOpen);
    EXPECT_NE(sink.sOut.find("'<a>' </g>"), std::string::npos);
    EXPECT_TRUE(sink.open.InForeignContent());

    // More tags than a page's reader logs before it keeps the open elements.
    std::string sHtml;
    for (int i = 0; i < 150000; ++i)
        sHtml += "<div><span>";
    const std::string sTail = "<svg></div><style><a></style>";
    EXPECT_TRUE(Tokenize(sHtml + sTail).ends_with("<svg:svg> </div> <style> '<a>' </style>"));
}

} // namespace
