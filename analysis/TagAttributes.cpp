// The tag attribute reader: link target and image source of one tag, and the inline style
// handed to the declaration reader.
//
// Attribute names are found as a blank followed by the name, anywhere after the tag name (also
// inside another value or as the start of a longer name), and an attribute's "=" is simply the
// first "=" after its name. Those quirks are intended: the reports depend on them.

#include "analysis/FileAnalysis.h"

#include "analysis/TagSearch.h"
#include "text/Text.h"

namespace {

struct TagKind
{
    std::string_view sName; // the tag text's first characters, with the blank after the name
    std::string_view sAttr; // attribute text searched for
    bool bLink; // true: sLink receives the value; false: sImage
};

// Tested in this order; the attribute search starts at the blank that ends the tag name.
constexpr TagKind kKinds[] = {
    { "A ", " HREF", true },    { "LINK ", " HREF", true }, { "AREA ", " HREF", true },
    { "BASE ", " HREF", true }, { "IMG ", " SRC", false },  { "INPUT ", " SRC", false },
};

} // namespace

FileAnalysis::TagView FileAnalysis::CurrentTag() const
{
    // The characters strictly between "<" and ">": 0-based indexes mTagStart to mTagEnd - 2.
    int32_t nFirst = mTagStart;
    int32_t nLast = mTagEnd - 2;
    while (nFirst <= nLast && mContent[nFirst] == ' ')
        ++nFirst;
    while (nLast >= nFirst && mContent[nLast] == ' ')
        --nLast;
    if (nFirst > nLast)
        return {};
    const auto nLen = static_cast<size_t>(nLast - nFirst + 1);
    return { std::string_view(mContent).substr(nFirst, nLen),
             std::string_view(mUpper).substr(nFirst, nLen) };
}

bool FileAnalysis::ReadAttrValue(std::string_view sTag, int32_t nLen, int32_t& nPos, int32_t& nEnd)
{
    do {
        ++nPos;
        if (nPos > nLen)
            return false;
    } while (sTag[nPos - 1] == ' ');
    const char c = sTag[nPos - 1];
    if (c == '"' || c == '\'') {
        nEnd = text::InChr(nPos + 1, sTag, c);
        return nEnd != 0;
    }
    --nPos;
    nEnd = text::InChr(nPos + 1, sTag, ' ');
    if (nEnd == 0)
        nEnd = nLen + 1;
    return true;
}

void FileAnalysis::ParseTag(std::string& sLink, std::string& sImage)
{
    sLink.clear();
    sImage.clear();
    if (mTagEnd - mTagStart - 1 == 0)
        return;
    const TagView tag = CurrentTag();
    const std::string_view t = tag.sText;
    const auto L = static_cast<int32_t>(t.size());
    if (L == 0 || t[0] == '/')
        return;
    auto value
        = [&](int32_t q, int32_t e) { return text::TrimBlanks(text::Mid(t, q + 1, e - q - 1)); };

    int32_t e = 0;
    if (int32_t p = FindInTag(tag.sUpper, 2, " STYLE"); p != 0) {
        if (int32_t q = text::InChr(p + 6, t, '='); q != 0) {
            if (!ReadAttrValue(t, L, q, e))
                return;
            if (e - q - 1 != 0)
                ScanStyleDecls(value(q, e));
        }
    }
    if (int32_t p = FindInTag(tag.sUpper, 2, " BACKGROUND"); p != 0) {
        if (int32_t q = text::InChr(p + 11, t, '='); q != 0) {
            if (!ReadAttrValue(t, L, q, e))
                return;
            if (e - q - 1 != 0)
                sImage = value(q, e);
        }
    }
    for (const TagKind& kind : kKinds) {
        if (!tag.sUpper.starts_with(kind.sName))
            continue;
        const auto nStart = static_cast<int32_t>(kind.sName.size());
        const int32_t p = FindInTag(tag.sUpper, nStart, kind.sAttr);
        if (p == 0)
            return;
        int32_t q = text::InChr(p + static_cast<int32_t>(kind.sAttr.size()), t, '=');
        if (q == 0 || !ReadAttrValue(t, L, q, e) || e - q - 1 == 0)
            return;
        (kind.bLink ? sLink : sImage) = value(q, e);
        return;
    }
}
