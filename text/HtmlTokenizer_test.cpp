#include "text/HtmlTokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The start tags of a page as a document builder sees them, with the raw-text switches.
class Tags final : public text::HtmlTokenSink
{
public:
    std::vector<text::HtmlTag> tags;
    void OnStartTag(text::HtmlTokenizer& t, const text::HtmlTag& tag) override
    {
        tags.push_back(tag);
        // Called while Run is still under way: the switch has to be set before the text behind
        // this tag is read, or the markup inside a script would be reported as tags.
        t.SwitchForStartTag(tag);
    }
};

std::vector<text::HtmlTag> StartTags(std::string_view sPage,
                                     text::HtmlTokenizer::AttributeFilter wanted = nullptr)
{
    Tags sink;
    text::HtmlTokenizer tokenizer(sPage, sink, false);
    tokenizer.KeepAttributes(wanted);
    tokenizer.Run();
    return sink.tags;
}

TEST(HtmlTokenizer, ScriptStyleAndCommentsHoldNoTags)
{
    // Every element and the comment hold a bait tag. The five expected tags are script, style,
    // textarea, title and the final a, so a single bait let through changes the count.
    const auto tags = StartTags("<script>var s = '<a href=x>';</script>"
                                "<style>a{} <img src=y></style><!-- <a href=z> -->"
                                "<textarea><a href=t></textarea><title><img src=u></title>"
                                "<a href=real>");
    // ASSERT rather than EXPECT, since tags[4] below may only be read when five tags exist.
    ASSERT_EQ(tags.size(), 5u);
    EXPECT_EQ(tags[4].sName, "a");
    EXPECT_EQ(tags[4].attributes.at(0).sValue, "real");
}

TEST(HtmlTokenizer, AttributeValuesAndPositions)
{
    const std::string sPage = "<A HREF='a&amp;b.html' href=dup Src=\"x\" alt=c&copy=1 t=&lt;>";
    const auto tags = StartTags(sPage);
    ASSERT_EQ(tags.size(), 1u);
    const text::HtmlTag& tag = tags[0];
    EXPECT_EQ(tag.sName, "a");
    EXPECT_EQ(tag.nBegin, 0u);
    EXPECT_EQ(tag.nEnd, sPage.size());
    ASSERT_EQ(tag.attributes.size(), 4u); // the second href is left out
    EXPECT_EQ(tag.attributes[0].sValue, "a&b.html");
    EXPECT_FALSE(tag.attributes[0].bVerbatim);
    EXPECT_EQ(tag.attributes[0].nValueBegin, sPage.find("a&amp"));
    EXPECT_EQ(tag.Find("src")->sValue, "x");
    EXPECT_TRUE(tag.Find("src")->bVerbatim);
    EXPECT_EQ(tag.Find("src")->nValueBegin, sPage.find("x\""));
    EXPECT_EQ(tag.Find("alt")->sValue, "c&copy=1"); // a query string's "&copy=" stays
    EXPECT_EQ(tag.Find("t")->sValue, "<");
    EXPECT_EQ(tag.name, text::HtmlName::A);
    // A verbatim value is the page's own bytes; a decoded one survives the tag's copies.
    EXPECT_EQ(tag.Find("src")->sValue.data(), sPage.data() + sPage.find("x\""));
    EXPECT_EQ(tag.Find("alt")->sValue.data(), sPage.data() + sPage.find("c&copy"));
    std::vector<text::HtmlTag> copies(3, tag);
    copies.erase(copies.begin());
    EXPECT_EQ(copies[1].attributes[0].sValue, "a&b.html");
}

// "<![CDATA[" opens a CDATA section only when the sink allows it (in foreign content); else it
// is a bogus comment up to the first ">".
TEST(HtmlTokenizer, CdataSectionsWhenAllowed)
{
    class Tokens final : public text::HtmlTokenSink
    {
    public:
        std::string sText, sComments;
        void OnText(text::HtmlTokenizer&, std::string_view s) override { sText += s; }
        void OnComment(text::HtmlTokenizer&, std::string_view s) override { sComments += s; }
    };
    const std::string_view sPage = "<![CDATA[a]]b]]]><x>]]>";
    for (const bool bAllow : { false, true }) {
        Tokens sink;
        text::HtmlTokenizer tokenizer(sPage, sink, true);
        tokenizer.AllowCdata(bAllow);
        tokenizer.Run();
        EXPECT_EQ(sink.sText, bAllow ? "a]]b]]]>" : "]]>") << bAllow; // the last "]]>" after <x>
        EXPECT_EQ(sink.sComments, bAllow ? "" : "[CDATA[a]]b]]]") << bAllow;
    }
}

TEST(HtmlTokenizer, NumericAndNamedReferences)
{
    struct Case
    {
        const char* sValue;
        const char* sDecoded;
    } cases[] = {
        { "&#x41;&#66;&#0;", "AB\xEF\xBF\xBD" },
        { "&#x80;", "\xE2\x82\xAC" }, // the Windows-1252 euro sign
        { "&#xD800;&#x110000;", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "&#99999999999999;", "\xEF\xBF\xBD" },
        { "&notit;", "&notit;" }, // "not" matches, but in an attribute a letter follows
        { "&not it", "\xC2\xAC it" },
        { "&notin;", "\xE2\x88\x89" },
        { "&#;&#x;&;&zz;", "&#;&#x;&;&zz;" },
    };
    for (const Case& c : cases) {
        // Verbatim values are views of the page: it stays while they are read.
        const std::string sPage = std::string("<a v=\"") + c.sValue + "\">";
        const auto tags = StartTags(sPage);
        ASSERT_EQ(tags.size(), 1u) << c.sValue;
        EXPECT_EQ(tags[0].attributes.at(0).sValue, c.sDecoded) << c.sValue;
    }
}

TEST(HtmlTokenizer, VectorScanMatchesPlainTwin)
{
    // The hit is put on both sides of the sixteen-byte boundaries and on the last byte, 99, which
    // lies behind the last whole block. Starts 1 and 17 shift the blocks, and a start beyond the
    // hit makes both searches run to the end.
    std::string s(100, 'x');
    for (size_t at : { size_t(0), size_t(15), size_t(16), size_t(31), size_t(99) })
        for (char c : { '<', '&' }) {
            std::string t = s;
            t[at] = c;
            for (size_t from : { size_t(0), size_t(1), size_t(17) })
                EXPECT_EQ(text::HtmlTokenizer::FindEither(t, from, '<', '&'),
                          text::HtmlTokenizer::FindEitherPlain(t, from, '<', '&'))
                    << at << " " << from;
        }
    // Agreement alone would not show what a miss returns: it is the text's size, not npos, also
    // when the search starts at the end.
    EXPECT_EQ(text::HtmlTokenizer::FindEither(s, 0, '<', '&'), s.size());
    EXPECT_EQ(text::HtmlTokenizer::FindEither(s, s.size(), '<', '&'), s.size());
    // The same places for three sought bytes, one of them NUL, which has to count as an ordinary
    // byte and not as the text's end.
    for (size_t at : { size_t(0), size_t(15), size_t(16), size_t(31), size_t(99) })
        for (char c : { '"', '&', '\0' }) {
            std::string t = s;
            t[at] = c;
            for (size_t from : { size_t(0), size_t(1), size_t(17) })
                EXPECT_EQ(text::HtmlTokenizer::FindAny(t, from, '"', '&', '\0'),
                          text::HtmlTokenizer::FindAnyPlain(t, from, '"', '&', '\0'))
                    << at << " " << from;
        }
    EXPECT_EQ(text::HtmlTokenizer::FindAny(s, 0, '"', '&', '\0'), s.size());
    EXPECT_EQ(text::HtmlTokenizer::FindAny(s, s.size(), '"', '&', '\0'), s.size());
}

TEST(HtmlTokenizer, ManyDuplicateAttributesKeepTheFirst)
{
    std::string sPage = "<a";
    // Names n0 to n19 come twice, with values 0 to 19 and then 20 to 39, so n19 has to keep 19 and
    // not 39.
    for (int i = 0; i < 40; ++i)
        sPage += " n" + std::to_string(i % 20) + "=" + std::to_string(i);
    sPage += ">";
    const auto tags = StartTags(sPage);
    ASSERT_EQ(tags.size(), 1u);
    ASSERT_EQ(tags[0].attributes.size(), 20u);
    EXPECT_EQ(tags[0].Find("n19")->sValue, "19");
}

// Pages of attribute pieces in random order (quotes, character references kept and decoded,
// NUL, "=", white space): a verbatim value is the page's own bytes from nValueBegin; a tag that
// keeps some attributes keeps them with the same values as one that keeps all.
TEST(HtmlTokenizer, VerbatimValuesAreThePagesBytes)
{
    const char* pieces[] = { "<a ", "<img ",  " v=\"", "\"",  " w='", "'",      " x=", "&amp;",
                             "&",   "&copy=", "&#65;", "\0",  "=",    " ",      ">",   "y",
                             "&lt", "\t",     "/>",    " v=", "&#x;", "&notin;" };
    uint32_t nSeed = 12345;
    auto next = [&nSeed] {
        nSeed = nSeed * 1103515245u + 12345u;
        return nSeed >> 16;
    };
    for (int nPage = 0; nPage < 2000; ++nPage) {
        std::string sPage;
        for (int i = 0; i < 40; ++i) {
            const char* p = pieces[next() % std::size(pieces)];
            sPage.append(p, p[0] == '\0' ? 1 : std::char_traits<char>::length(p));
        }
        const auto all = StartTags(sPage);
        for (const text::HtmlTag& tag : all)
            for (const text::HtmlAttribute& a : tag.attributes)
                if (a.bVerbatim) {
                    ASSERT_LE(a.nValueBegin + a.sValue.size(), sPage.size()) << sPage;
                    EXPECT_EQ(a.sValue.data(), sPage.data() + a.nValueBegin) << sPage;
                }
        const auto some = StartTags(sPage, [](std::string_view s) { return s == "v"; });
        ASSERT_EQ(some.size(), all.size()) << sPage;
        for (size_t t = 0; t < all.size(); ++t) {
            const text::HtmlAttribute* a = all[t].Find("v");
            ASSERT_EQ(some[t].attributes.size(), a ? 1u : 0u) << sPage;
            if (a) {
                EXPECT_EQ(some[t].attributes[0].sValue, a->sValue) << sPage;
                EXPECT_EQ(some[t].attributes[0].nValueBegin, a->nValueBegin) << sPage;
            }
        }
    }
}

// A tag keeps only the attributes asked for, the first of each name, whatever else it holds:
// a tag of a million other attributes costs nothing for them.
TEST(HtmlTokenizer, KeepsOnlyTheAttributesAskedFor)
{
    std::string sPage = "<img";
    for (int i = 0; i < 1000; ++i)
        sPage += " a" + std::to_string(i) + "=&amp;" + std::to_string(i);
    sPage += " SRC=first src=second alt=x Src=third>";
    const auto tags = StartTags(sPage, [](std::string_view s) { return s == "src"; });
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].name, text::HtmlName::Img);
    ASSERT_EQ(tags[0].attributes.size(), 1u);
    EXPECT_EQ(tags[0].attributes[0].sValue, "first");
    EXPECT_EQ(tags[0].attributes[0].nValueBegin, sPage.find("first"));
}

} // namespace
