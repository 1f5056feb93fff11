#include "analysis/TagAttributes.h"

#include "analysis/StyleDecls.h"
#include "analysis/TagSearch.h"
#include "text/BytePair.h"
#include "text/Text.h"

namespace {

// The attribute texts searched for; a value's "=" is sought right after the name.
constexpr std::string_view kStyle = " STYLE";
constexpr std::string_view kBackground = " BACKGROUND";
constexpr std::string_view kHref = " HREF";
constexpr std::string_view kSrc = " SRC";

// The position just after a text of sFind found at the 1-based position p.
constexpr int32_t After(int32_t p, std::string_view sFind)
{
    return p + static_cast<int32_t>(sFind.size());
}

enum class TagKind { Other, Link, Image };

// The kind by the tag text's first characters: "A ", "LINK ", "AREA ", "BASE " name a link
// target, "IMG ", "INPUT " an image source (any case, the blank exact).
TagKind KindOf(std::string_view t)
{
    auto named = [&](std::string_view sName) {
        return t.size() > sName.size() && t[sName.size()] == ' ' && LettersAt(t, 0, sName);
    };
    switch (t[0] | 0x20) {
    case 'a':
        return named("A") || named("AREA") ? TagKind::Link : TagKind::Other;
    case 'l':
        return named("LINK") ? TagKind::Link : TagKind::Other;
    case 'b':
        return named("BASE") ? TagKind::Link : TagKind::Other;
    case 'i':
        return named("IMG") || named("INPUT") ? TagKind::Image : TagKind::Other;
    default:
        return TagKind::Other;
    }
}

// 1-based positions of the first " STYLE", " BACKGROUND", " HREF" and " SRC" of a tag text (any
// case), 0 for none. Every search of the attribute reader starts at or before the first blank
// of the tag text (its first character is never a blank), so the first occurrence anywhere is
// the one each search finds. One walk over the blanks finds all of them.
struct AttrPositions
{
    int32_t nStyle = 0;
    int32_t nBackground = 0;
    int32_t nHref = 0;
    int32_t nSrc = 0;
};

// Looks at the blank at index i: records the attribute that begins there, if it is one still
// missing. Returns the number of attributes still missing.
inline int NoteAttribute(std::string_view t, size_t i, bool bHref, bool bSrc, AttrPositions& at,
                         int nMissing)
{
    const auto nPos = static_cast<int32_t>(i) + 1;
    switch (t[i + 1] | 0x20) {
    case 's':
        if (at.nStyle == 0 && LettersAt(t, i + 1, kStyle.substr(1))) {
            at.nStyle = nPos;
            --nMissing;
        } else if (bSrc && at.nSrc == 0 && LettersAt(t, i + 1, kSrc.substr(1))) {
            at.nSrc = nPos;
            --nMissing;
        }
        break;
    case 'b':
        if (at.nBackground == 0 && LettersAt(t, i + 1, kBackground.substr(1))) {
            at.nBackground = nPos;
            --nMissing;
        }
        break;
    case 'h':
        if (bHref && at.nHref == 0 && LettersAt(t, i + 1, kHref.substr(1))) {
            at.nHref = nPos;
            --nMissing;
        }
        break;
    default:
        break;
    }
    return nMissing;
}

AttrPositions FindAttributes(std::string_view t, bool bHref, bool bSrc)
{
    AttrPositions at;
    int nMissing = 2 + (bHref ? 1 : 0) + (bSrc ? 1 : 0);
    if (t.size() < 2)
        return at;
    // A blank followed by one of the letters S, B, H in any case.
    constexpr text::BytePair kBlankLetter { ' ', 0, { 's', 'b', 'h' }, 0x20, 1 };
    for (size_t i = 0; nMissing > 0; ++i) {
        i = text::FindBytePair(t, i, t.size() - 2, kBlankLetter);
        if (i == std::string_view::npos)
            break;
        nMissing = NoteAttribute(t, i, bHref, bSrc, at, nMissing);
    }
    return at;
}

} // namespace

bool ReadAttrValue(std::string_view sTag, int32_t nLen, int32_t& nPos, int32_t& nEnd)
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

TagTargets ParseTag(std::string_view t, TargetTally& css)
{
    TagTargets out;
    const auto L = static_cast<int32_t>(t.size());
    if (L == 0 || t[0] == '/')
        return out;
    auto value
        = [&](int32_t q, int32_t e) { return text::TrimBlanks(text::Mid(t, q + 1, e - q - 1)); };

    const TagKind kind = KindOf(t);
    const AttrPositions at = FindAttributes(t, kind == TagKind::Link, kind == TagKind::Image);
    int32_t e = 0;
    if (at.nStyle != 0) {
        if (int32_t q = text::InChr(After(at.nStyle, kStyle), t, '='); q != 0) {
            if (!ReadAttrValue(t, L, q, e))
                return out;
            if (e - q - 1 != 0)
                ScanStyleDecls(value(q, e), css);
        }
    }
    if (at.nBackground != 0) {
        if (int32_t q = text::InChr(After(at.nBackground, kBackground), t, '='); q != 0) {
            if (!ReadAttrValue(t, L, q, e))
                return out;
            if (e - q - 1 != 0)
                out.sImage = value(q, e);
        }
    }
    if (kind == TagKind::Other)
        return out;
    const bool bLink = kind == TagKind::Link;
    const int32_t p = bLink ? at.nHref : at.nSrc;
    if (p == 0)
        return out;
    int32_t q = text::InChr(bLink ? After(p, kHref) : After(p, kSrc), t, '=');
    if (q == 0 || !ReadAttrValue(t, L, q, e) || e - q - 1 == 0)
        return out;
    (bLink ? out.sLink : out.sImage) = value(q, e);
    return out;
}
