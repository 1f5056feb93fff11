#pragma once
// What a browser requests of a page, read with the HTML tokenizer: the references it names and
// where, the first <base href>, the ids it holds, a meta refresh.
//
// References: a and area href, link href (every rel), img (and image) src and srcset,
// picture's source src and srcset, video src and poster, audio and track src, iframe and frame
// src, embed src, object data, script src, form action, button and input formaction, input
// type=image src, meta refresh URL, all of them HTML elements; SVG's a, image and use href and
// xlink:href; url() and @import of style attributes and of HTML's and SVG's style elements.
// Which element is HTML's, SVG's or MathML's, and which text is no markup (script, style,
// textarea, title, CDATA sections), is what a browser's tree builder makes of the page (see
// text/HtmlOpenElements.h). Ids: every id attribute and HTML's <a name>.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A reference's target is a view: of the page itself where the page writes it as it stands (valid
// while the page is), else of the reference's own text (a value whose character references were
// decoded, a CSS URL); copies and moves keep it so.
struct PageReference
{
    std::string_view sTarget; // as the page writes it, character references decoded
    size_t nOffset = 0; // of the attribute value or CSS text naming it
    bool bStyleSheet = false; // a link to a style sheet, or an @import

    PageReference() = default;
    // sInPage: a view of the page (or of text that outlives the reference).
    PageReference(std::string_view sInPage, size_t nAt, bool bSheet)
        : sTarget(sInPage), nOffset(nAt), bStyleSheet(bSheet)
    { }
    // A target that the reference keeps itself.
    static PageReference Owning(std::string sText, size_t nAt, bool bSheet)
    {
        PageReference r({}, nAt, bSheet);
        r.mOwned = std::move(sText);
        r.mOwns = true;
        r.sTarget = r.mOwned;
        return r;
    }

    // The page the reference was read from was copied from pOld (nSize bytes) to pNew: a view
    // into it is made a view into the copy.
    void PageCopied(const char* pOld, size_t nSize, const char* pNew)
    {
        const auto nAt = reinterpret_cast<uintptr_t>(sTarget.data());
        const auto nOld = reinterpret_cast<uintptr_t>(pOld);
        if (!mOwns && !sTarget.empty() && nAt >= nOld && nAt - nOld + sTarget.size() <= nSize)
            sTarget = std::string_view(pNew + (nAt - nOld), sTarget.size());
    }

    PageReference(const PageReference& other) { *this = other; }
    PageReference(PageReference&& other) noexcept { *this = std::move(other); }
    PageReference& operator=(const PageReference& other)
    {
        mOwned = other.mOwned;
        Take(other);
        return *this;
    }
    PageReference& operator=(PageReference&& other) noexcept
    {
        mOwned = std::move(other.mOwned);
        Take(other);
        return *this;
    }

private:
    void Take(const PageReference& other)
    {
        nOffset = other.nOffset;
        bStyleSheet = other.bStyleSheet;
        mOwns = other.mOwns;
        sTarget = mOwns ? std::string_view(mOwned) : other.sTarget;
    }

    std::string mOwned; // the target, when it is not the page's
    bool mOwns = false;
};

struct PageFacts
{
    std::vector<PageReference> references; // in the order of the page
    std::optional<std::string> sBase; // the first <base href>
    std::vector<std::string> ids; // sorted, each once
    std::optional<std::string> sRefresh; // the URL of the first meta refresh
};

// bReferences: collect references too (otherwise only base, ids and refresh).
void ReadPageFacts(std::string_view sPage, bool bReferences, PageFacts& facts);

// The URL of a meta refresh's content ("5; url='x.html'"), or nothing.
std::optional<std::string_view> RefreshUrlOf(std::string_view sContent, size_t& nOffset);

// The URLs of a srcset value (views of it) with their offsets in it.
void SrcsetUrls(std::string_view sValue, std::vector<std::pair<std::string_view, size_t>>& out);
