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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PageReference
{
    std::string sTarget; // as the page writes it, character references decoded
    size_t nOffset = 0; // of the attribute value or CSS text naming it
    bool bStyleSheet = false; // a link to a style sheet, or an @import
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

// The URLs of a srcset value with their offsets in it.
void SrcsetUrls(std::string_view sValue, std::vector<std::pair<std::string, size_t>>& out);
