/*
 * Runs the HTML tokenizer once over a page and gathers into a PageFacts what the page names.
 * ReadPageFacts drives the run. For each tag, FactsSink first asks the open elements for the
 * namespace and the tokenizer state that follow from it, and only then reads the attributes by the
 * rules for HTML or SVG elements. The text of a style element is cut from the page once its end
 * tag comes, and goes to the same CSS reader as style attributes. Srcset values and refresh
 * contents are split by the two free functions, which return views into their input with offsets.
 */
#include "check/PageReferences.h"

#include "check/CssReferences.h"
#include "text/AsciiBytes.h"
#include "text/HtmlOpenElements.h"
#include "text/HtmlTokenizer.h"
#include "text/Text.h"

#include <algorithm>

namespace {

// Whether a space-separated list of tokens (a rel value) holds sWord, in any case.
bool HasToken(std::string_view sList, std::string_view sWord)
{
    // Tokens are compared whole: "Alternate StyleSheet" holds "stylesheet", but "stylesheets" does
    // not. Trailing white space leaves j equal to i, and that empty token matches nothing.
    size_t i = 0;
    while (i < sList.size()) {
        while (i < sList.size() && text::IsAsciiWhiteSpace(sList[i]))
            ++i;
        size_t j = i;
        while (j < sList.size() && !text::IsAsciiWhiteSpace(sList[j]))
            ++j;
        if (j > i && text::EqualsIgnoringCase(sList.substr(i, j - i), sWord))
            return true;
        i = j;
    }
    return false;
}

// The attributes that the facts are read from, and those the open elements read: the only ones
// a tag keeps, whatever else it holds.
bool IsAttributeRead(std::string_view sName)
{
    // Whatever is looked up with tag.Find in this sink has to be named here, under its length, or
    // be read by the open elements. Otherwise the tokenizer drops it and the lookup finds nothing.
    bool bNames = false;
    switch (sName.size()) {
    case 2:
        bNames = sName == "id";
        break;
    case 3:
        bNames = sName == "rel" || sName == "src";
        break;
    case 4:
        bNames = sName == "name" || sName == "href" || sName == "type" || sName == "data";
        break;
    case 5:
        bNames = sName == "style";
        break;
    case 6:
        bNames = sName == "srcset" || sName == "poster" || sName == "action";
        break;
    case 7:
        bNames = sName == "content";
        break;
    case 10:
        bNames = sName == "formaction" || sName == "http-equiv" || sName == "xlink:href";
        break;
    default:
        break;
    }
    return bNames || text::HtmlOpenElements::ReadsAttribute(sName);
}

class FactsSink final : public text::HtmlTokenSink
{
public:
    FactsSink(std::string_view sPage, bool bReferences, PageFacts& facts)
        : mPage(sPage), mReferences(bReferences), mFacts(facts), mOpen(sPage)
    { }

    void OnStartTag(text::HtmlTokenizer& tokenizer, const text::HtmlTag& tag) override
    {
        // This comes before all else: the tag itself may enter or leave foreign content, and both
        // the CDATA setting and the choice of rules below depend on the result.
        const text::HtmlElementStart element = mOpen.OnStartTag(tag);
        if (element.next != text::HtmlState::Data)
            tokenizer.SetState(element.next);
        tokenizer.AllowCdata(mOpen.InForeignContent());
        // Ids are taken in every namespace and also when no references are wanted. An empty id is
        // passed over.
        for (const text::HtmlAttribute& a : tag.attributes)
            if (a.sName == "id" && !a.sValue.empty())
                mFacts.ids.emplace_back(a.sValue);
        // MathML elements match neither branch, so a MathML href names nothing; their ids and
        // style attributes are still read.
        if (element.ns == text::HtmlNamespace::Html)
            HtmlElement(tag);
        else if (element.ns == text::HtmlNamespace::Svg)
            SvgElement(tag);
        if (!mReferences)
            return;
        if (const text::HtmlAttribute* style = tag.Find("style")) {
            mCss.clear();
            FindCssReferences(style->sValue, mCss);
            for (CssReference& r : mCss)
                Add(std::move(r.sUrl), *style, r.nOffset, r.bImport);
        }
    }

    void OnEndTag(text::HtmlTokenizer& tokenizer, const text::HtmlTag& tag) override
    {
        mOpen.OnEndTag(tag);
        tokenizer.AllowCdata(mOpen.InForeignContent());
        // mStyleBegin is empty for a stray end tag, which is then ignored. Offsets from the CSS
        // reader count from the start of the style text: with text beginning at 7 and a URL at 8
        // in it, the reference stands at 15 in the page.
        if (tag.name == text::HtmlName::Style && mStyleBegin && mReferences) {
            const size_t nBegin = *mStyleBegin;
            mCss.clear();
            FindCssReferences(mPage.substr(nBegin, tag.nBegin - nBegin), mCss);
            for (CssReference& r : mCss)
                mFacts.references.push_back(
                    PageReference::Owning(std::move(r.sUrl), nBegin + r.nOffset, r.bImport));
        }
        if (tag.name == text::HtmlName::Style)
            mStyleBegin.reset();
    }

private:
    // sTarget: a view of a's value. A verbatim value is a view of the page: so is the target.
    void Add(std::string_view sTarget, const text::HtmlAttribute& a, size_t nInValue, bool bSheet)
    {
        // A decoded value is not text of the page, so its target is copied into the reference. The
        // explicit std::string picks the overload below; passing the view on would call this one
        // again without end.
        if (a.bVerbatim)
            mFacts.references.emplace_back(sTarget, a.nValueBegin + nInValue, bSheet);
        else
            Add(std::string(sTarget), a, nInValue, bSheet);
    }

    // The reference owns its target here even when the value is verbatim, as CSS URLs need. For a
    // value at 40 and a target 15 into it, the offset is 55 when verbatim and 40, the start of the
    // value, when decoded.
    void Add(std::string sTarget, const text::HtmlAttribute& a, size_t nInValue, bool bSheet)
    {
        // Past a character reference, offsets in the value no longer match the page's.
        const size_t nOffset = a.nValueBegin + (a.bVerbatim ? nInValue : 0);
        mFacts.references.push_back(PageReference::Owning(std::move(sTarget), nOffset, bSheet));
    }

    // A missing attribute adds nothing, but one present with an empty value adds a reference with
    // an empty target.
    void Attribute(const text::HtmlTag& tag, std::string_view sName, bool bSheet = false)
    {
        if (const text::HtmlAttribute* a = tag.Find(sName))
            Add(a->sValue, *a, 0, bSheet);
    }

    void Srcset(const text::HtmlTag& tag)
    {
        if (const text::HtmlAttribute* a = tag.Find("srcset")) {
            mUrls.clear();
            SrcsetUrls(a->sValue, mUrls);
            for (const auto& [sUrl, nOffset] : mUrls)
                Add(sUrl, *a, nOffset, false);
        }
    }

    void HtmlElement(const text::HtmlTag& tag)
    {
        using N = text::HtmlName;
        const N name = tag.name;
        if (name == N::A)
            if (const text::HtmlAttribute* a = tag.Find("name"); a && !a->sValue.empty())
                mFacts.ids.emplace_back(a->sValue);
        // A base without href leaves sBase unset, so a later one can still supply it.
        if (name == N::Base && !mFacts.sBase)
            if (const text::HtmlAttribute* a = tag.Find("href"))
                mFacts.sBase = a->sValue;
        if (name == N::Meta && !mFacts.sRefresh)
            if (const text::HtmlAttribute* a = tag.Find("http-equiv");
                a && text::EqualsIgnoringCase(a->sValue, "refresh"))
                if (const text::HtmlAttribute* c = tag.Find("content")) {
                    // A content without a URL, such as "5", leaves sRefresh unset, and a later
                    // meta refresh may fill it. The URL is stored even when references are not
                    // collected.
                    size_t nOffset = 0;
                    if (const auto sUrl = RefreshUrlOf(c->sValue, nOffset)) {
                        mFacts.sRefresh = std::string(*sUrl);
                        if (mReferences)
                            Add(*sUrl, *c, nOffset, false);
                    }
                }
        if (name == N::Style && !tag.bSelfClosing)
            mStyleBegin = tag.nEnd;
        if (!mReferences)
            return;
        switch (name) {
        case N::A:
        case N::Area:
            Attribute(tag, "href");
            break;
        case N::Link: {
            const text::HtmlAttribute* rel = tag.Find("rel");
            // Every link's href is a reference, whatever its rel; the rel only decides whether it
            // is marked as a style sheet.
            Attribute(tag, "href", rel && HasToken(rel->sValue, "stylesheet"));
            break;
        }
        case N::Img:
        case N::Image: // read as img
        case N::Source:
            Attribute(tag, "src");
            Srcset(tag);
            break;
        case N::Video:
            Attribute(tag, "src");
            Attribute(tag, "poster");
            break;
        case N::Audio:
        case N::Track:
        case N::Iframe:
        case N::Frame:
        case N::Embed:
        case N::Script:
            Attribute(tag, "src");
            break;
        case N::Object:
            Attribute(tag, "data");
            break;
        case N::Form:
            Attribute(tag, "action");
            break;
        case N::Button:
            Attribute(tag, "formaction");
            break;
        case N::Input:
            Attribute(tag, "formaction");
            // An input's src counts only with type=image, in any case; its formaction is taken for
            // every type.
            if (const text::HtmlAttribute* type = tag.Find("type");
                type && text::EqualsIgnoringCase(type->sValue, "image"))
                Attribute(tag, "src");
            break;
        default:
            break;
        }
    }

    void SvgElement(const text::HtmlTag& tag)
    {
        using N = text::HtmlName;
        const N name = tag.name;
        // A self-closing SVG style has no text and no end tag of its own, so no beginning is kept
        // for it.
        if (name == N::Style && !tag.bSelfClosing)
            mStyleBegin = tag.nEnd;
        // When both attributes are present, each gives its own reference, href first.
        if (mReferences && (name == N::A || name == N::Image || name == N::Use)) {
            Attribute(tag, "href");
            Attribute(tag, "xlink:href");
        }
    }

    std::string_view mPage;
    const bool mReferences;
    PageFacts& mFacts;
    text::HtmlOpenElements mOpen;
    // Where the text of the style element being read begins in the page; empty outside of one.
    std::optional<size_t> mStyleBegin;
    // Kept from tag to tag, so that their room is made once per page.
    std::vector<CssReference> mCss;
    // Views into the srcset value last split, used up before the next tag.
    std::vector<std::pair<std::string_view, size_t>> mUrls;
};

} // namespace

// For "5; url='x.html'" the time ends at 1, the URL part starts at 3, the quote stands at 7, and
// the result is "x.html" with nOffset 8. nOffset is written only when a URL is returned.
std::optional<std::string_view> RefreshUrlOf(std::string_view s, size_t& nOffset)
{
    // The content's time, then a separator, then "url=" or the URL itself.
    size_t i = 0;
    while (i < s.size() && text::IsAsciiWhiteSpace(s[i]))
        ++i;
    const size_t nTime = i;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.'))
        ++i;
    if (i == nTime)
        return std::nullopt;
    while (i < s.size() && text::IsAsciiWhiteSpace(s[i]))
        ++i;
    if (i < s.size() && (s[i] == ';' || s[i] == ','))
        ++i;
    while (i < s.size() && text::IsAsciiWhiteSpace(s[i]))
        ++i;
    // Only a content that ends here has no URL: "0; url=" goes on and yields an empty one.
    if (i == s.size())
        return std::nullopt;
    if (s.size() - i >= 3 && text::EqualsIgnoringCase(s.substr(i, 3), "url")) {
        size_t j = i + 3;
        while (j < s.size() && text::IsAsciiWhiteSpace(s[j]))
            ++j;
        // Without the "=", the letters belong to the URL itself: "0; url.html" gives "url.html",
        // since i has not moved.
        if (j < s.size() && s[j] == '=') {
            ++j;
            while (j < s.size() && text::IsAsciiWhiteSpace(s[j]))
                ++j;
            i = j;
        }
    }
    std::string_view sUrl = s.substr(i);
    if (!sUrl.empty() && (sUrl[0] == '"' || sUrl[0] == '\'')) {
        // The URL ends at the next quote of the same kind, and what follows is dropped; with no
        // closing quote it runs to the end.
        const size_t end = sUrl.find(sUrl[0], 1);
        sUrl = sUrl.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
        ++i;
    }
    nOffset = i;
    return sUrl;
}

// Appends to out without clearing it. "a.png 1x, b.png 2x,c.png" gives the offsets 0, 10 and 19.
void SrcsetUrls(std::string_view s, std::vector<std::pair<std::string_view, size_t>>& out)
{
    size_t i = 0;
    while (i < s.size()) {
        // Skipping commas here too means that a URL starts with some other character, so stripping
        // its trailing commas below cannot leave it empty.
        while (i < s.size() && (text::IsAsciiWhiteSpace(s[i]) || s[i] == ','))
            ++i;
        if (i == s.size())
            break;
        const size_t nStart = i;
        while (i < s.size() && !text::IsAsciiWhiteSpace(s[i]))
            ++i;
        std::string_view sUrl = s.substr(nStart, i - nStart);
        // A trailing comma ends the candidate without descriptors. In "a.png, b.png" the scan
        // below would otherwise take "b.png" for a descriptor of the first URL.
        if (sUrl.ends_with(',')) {
            while (sUrl.ends_with(','))
                sUrl.remove_suffix(1);
            out.emplace_back(sUrl, nStart);
            continue;
        }
        out.emplace_back(sUrl, nStart);
        // The descriptors, up to a comma outside parentheses.
        int nDepth = 0;
        // In "x.png 100w (max(1,2)), y.png" the comma between 1 and 2 is at depth 2 and is passed;
        // the one after the last parenthesis is at depth 0 and ends the candidate. An unclosed "("
        // makes the whole rest descriptors.
        for (; i < s.size(); ++i) {
            if (s[i] == '(')
                ++nDepth;
            else if (s[i] == ')' && nDepth > 0)
                --nDepth;
            else if (s[i] == ',' && nDepth == 0)
                break;
        }
    }
}

void ReadPageFacts(std::string_view sPage, bool bReferences, PageFacts& facts)
{
    // Clears what an earlier page left: the first base and the first refresh are kept only while
    // their fields are unset.
    facts = PageFacts();
    FactsSink sink(sPage, bReferences, facts);
    text::HtmlTokenizer tokenizer(sPage, sink, false);
    tokenizer.KeepAttributes(IsAttributeRead);
    tokenizer.Run();
    // std::unique drops only neighbouring duplicates, so the sort has to come first: "b", "a", "b"
    // becomes "a", "b".
    std::sort(facts.ids.begin(), facts.ids.end());
    facts.ids.erase(std::unique(facts.ids.begin(), facts.ids.end()), facts.ids.end());
}
