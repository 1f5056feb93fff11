#include "text/HtmlNames.h"

#include <array>
#include <cstdint>
#include <iterator>

namespace text {

namespace {

// In the order of HtmlName.
constexpr std::string_view kText[] = {
    "",
    "a",
    "address",
    "annotation-xml",
    "applet",
    "area",
    "article",
    "aside",
    "audio",
    "b",
    "base",
    "basefont",
    "bgsound",
    "big",
    "blockquote",
    "body",
    "br",
    "button",
    "caption",
    "center",
    "code",
    "col",
    "colgroup",
    "dd",
    "desc",
    "details",
    "dialog",
    "dir",
    "div",
    "dl",
    "dt",
    "em",
    "embed",
    "fieldset",
    "figcaption",
    "figure",
    "font",
    "footer",
    "foreignobject",
    "form",
    "frame",
    "frameset",
    "h1",
    "h2",
    "h3",
    "h4",
    "h5",
    "h6",
    "head",
    "header",
    "hgroup",
    "hr",
    "html",
    "i",
    "iframe",
    "image",
    "img",
    "input",
    "keygen",
    "li",
    "link",
    "listing",
    "main",
    "malignmark",
    "marquee",
    "math",
    "menu",
    "meta",
    "mglyph",
    "mi",
    "mn",
    "mo",
    "ms",
    "mtext",
    "nav",
    "nobr",
    "noembed",
    "noframes",
    "noscript",
    "object",
    "ol",
    "optgroup",
    "option",
    "p",
    "param",
    "plaintext",
    "pre",
    "rb",
    "rp",
    "rt",
    "rtc",
    "ruby",
    "s",
    "script",
    "search",
    "section",
    "select",
    "small",
    "source",
    "span",
    "strike",
    "strong",
    "style",
    "sub",
    "summary",
    "sup",
    "svg",
    "table",
    "tbody",
    "td",
    "template",
    "textarea",
    "tfoot",
    "th",
    "thead",
    "title",
    "tr",
    "track",
    "tt",
    "u",
    "ul",
    "use",
    "var",
    "video",
    "wbr",
    "xmp",
};
static_assert(std::size(kText) == static_cast<size_t>(HtmlName::Count));

constexpr size_t kLongest = 14; // "annotation-xml"
constexpr size_t kSlots = 512; // a power of two, some four times the names

constexpr uint32_t Hash(std::string_view s)
{
    uint32_t h = static_cast<uint32_t>(s.size());
    for (const char c : s)
        h = h * 33 + static_cast<unsigned char>(c);
    return h;
}

// Open addressing: each slot holds a name's number (0, Other, for an empty one), a name sits at
// its hash or in the first empty slot after it.
struct NameTable
{
    std::array<unsigned char, kSlots> slots {};

    constexpr NameTable()
    {
        for (size_t n = 1; n < std::size(kText); ++n) {
            size_t i = Hash(kText[n]) % kSlots;
            while (slots[i] != 0)
                i = (i + 1) % kSlots;
            slots[i] = static_cast<unsigned char>(n);
        }
    }
};

constexpr NameTable kTable;

} // namespace

HtmlName HtmlNameOf(std::string_view sName)
{
    if (sName.empty() || sName.size() > kLongest)
        return HtmlName::Other;
    for (size_t i = Hash(sName) % kSlots;; i = (i + 1) % kSlots) {
        const unsigned char n = kTable.slots[i];
        if (n == 0)
            return HtmlName::Other;
        if (kText[n] == sName)
            return static_cast<HtmlName>(n);
    }
}

std::string_view HtmlNameText(HtmlName name)
{
    return kText[static_cast<size_t>(name)];
}

} // namespace text
