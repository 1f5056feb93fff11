#include "text/HtmlNames.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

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
    "g",
    "path",
    "rect",
    "circle",
    "ellipse",
    "line",
    "polyline",
    "polygon",
    "text",
    "tspan",
    "textpath",
    "defs",
    "symbol",
    "clippath",
    "mask",
    "pattern",
    "lineargradient",
    "radialgradient",
    "stop",
    "filter",
    "marker",
    "switch",
    "view",
    "animate",
    "animatetransform",
    "animatemotion",
    "set",
    "metadata",
    "fegaussianblur",
    "feoffset",
    "feblend",
    "fecolormatrix",
    "feflood",
    "femerge",
    "femergenode",
    "fecomposite",
    "mrow",
    "msup",
    "msub",
    "msubsup",
    "mfrac",
    "msqrt",
    "mroot",
    "mtable",
    "mtr",
    "mtd",
    "mspace",
    "mstyle",
    "semantics",
    "annotation",
    "mover",
    "munder",
    "munderover",
    "mpadded",
    "mphantom",
    "menclose",
    "merror",
    "mmultiscripts",
    "mprescripts",
    "none",
};
static_assert(std::size(kText) == static_cast<size_t>(HtmlName::Count));

constexpr size_t kLongest = 16; // "animatetransform"; at most 16 for Key
constexpr size_t kSlots = 4096;

// A name of up to 16 bytes as two numbers and its length, read without a loop over its bytes:
// its first and last eight bytes (overlapping in the middle), or first and last four, or, up
// to three bytes, the first, middle and last. With the length, they are the whole name.
struct Key
{
    uint64_t a = 0;
    uint64_t b = 0;
    size_t nLength = 0;
    constexpr bool operator==(const Key&) const = default;
};

// n bytes at p (n a constant at each call, so that this becomes one load), in the order of a
// little-endian number whatever the machine.
constexpr uint64_t Bytes(const char* p, size_t n)
{
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        uint64_t v = 0;
        std::memcpy(&v, p, n);
        return v;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

constexpr Key KeyOf(std::string_view s)
{
    const char* p = s.data();
    const size_t n = s.size();
    if (n >= 8)
        return { Bytes(p, 8), Bytes(p + n - 8, 8), n };
    if (n >= 4)
        return { Bytes(p, 4) | Bytes(p + n - 4, 4) << 32, 0, n };
    return { Bytes(p, 1) | Bytes(p + n / 2, 1) << 8 | Bytes(p + n - 1, 1) << 16, 0, n };
}

constexpr size_t Slot(const Key& key, uint64_t nMultiplier)
{
    const uint64_t h = (key.a ^ (key.b * 0xC2B2AE3D27D4EB4Fu) ^ key.nLength) * nMultiplier;
    return static_cast<size_t>(h >> 52); // 12 bits: kSlots
}

// A slot for every name, none shared, so that a lookup reads one slot: the multiplier is the
// first of a fixed sequence under which the names fall into distinct slots.
struct NameTable
{
    std::array<unsigned char, kSlots> slots {};
    std::array<Key, std::size(kText)> keys {};
    uint64_t nMultiplier = 0x9E3779B97F4A7C15u;

    constexpr NameTable()
    {
        for (size_t n = 1; n < std::size(kText); ++n)
            keys[n] = KeyOf(kText[n]);
        keys[0] = { ~uint64_t(0), ~uint64_t(0), 0 }; // matches no name
        for (;; nMultiplier += 0x6A09E667F3BCC908u) {
            slots = {};
            bool bDistinct = true;
            for (size_t n = 1; n < std::size(kText) && bDistinct; ++n) {
                unsigned char& slot = slots[Slot(keys[n], nMultiplier)];
                bDistinct = slot == 0;
                slot = static_cast<unsigned char>(n);
            }
            if (bDistinct)
                return;
        }
    }
};

constexpr NameTable kTable;

} // namespace

HtmlName HtmlNameOf(std::string_view sName)
{
    if (sName.empty() || sName.size() > kLongest)
        return HtmlName::Other;
    const Key key = KeyOf(sName);
    const unsigned char n = kTable.slots[Slot(key, kTable.nMultiplier)];
    // Compared without a branch per part: a name's number is mostly followed by a jump on it,
    // which a mispredicted compare would only delay.
    const Key& k = kTable.keys[n];
    const uint64_t nDiffer = (k.a ^ key.a) | (k.b ^ key.b) | (k.nLength ^ key.nLength);
    return static_cast<HtmlName>(nDiffer == 0 ? n : 0);
}

std::string_view HtmlNameText(HtmlName name)
{
    return kText[static_cast<size_t>(name)];
}

} // namespace text
