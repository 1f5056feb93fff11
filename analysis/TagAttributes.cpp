#include "analysis/TagAttributes.h"

#include "analysis/StyleDecls.h"
#include "analysis/TagSearch.h"
#include "text/BytePair.h"
#include "text/NearByte.h"
#include "text/Text.h"

namespace {

// The attribute texts searched for; a value's "=" is sought right after the name.
constexpr std::string_view kStyle = " STYLE";
constexpr std::string_view kBackground = " BACKGROUND";
constexpr std::string_view kHref = " HREF";
constexpr std::string_view kSrc = " SRC";

// The index just after a text of sFind found at the 1-based position p: where its "=" is
// sought.
constexpr size_t After(int32_t p, std::string_view sFind)
{
    return static_cast<size_t>(p) - 1 + sFind.size();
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

constexpr size_t kNone = std::string_view::npos;

// The index of the first c in t at or after i, kNone for none. Where the byte sought mostly
// stands a few places on ("=" right after a name, the blank after a short value), the first
// nNear places are tested by a loop, which beats any call there; farther on FindByteNear takes
// over, so that a long tag text costs no more than its length.
inline size_t FindByte(std::string_view t, size_t i, char c, size_t nNear)
{
    const size_t n = t.size();
    for (nNear += i; i < n && i < nNear; ++i)
        if (t[i] == c)
            return i;
    if (i >= n)
        return kNone;
    const char* hit = text::FindByteNear(t.data() + i, t.data() + n, c);
    return hit ? static_cast<size_t>(hit - t.data()) : kNone;
}

// The value of an attribute whose "=" stands at index q of the tag text t, as ReadAttrValue
// delimits it: from index nBegin to index nEnd (excluded). False when only blanks follow the
// "=" or a quote is never closed.
inline bool ValueAfter(std::string_view t, size_t q, size_t& nBegin, size_t& nEnd)
{
    size_t i = q + 1;
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (i >= t.size())
        return false;
    const char c = t[i];
    if (c == '"' || c == '\'') {
        nBegin = i + 1;
        nEnd = FindByte(t, i + 1, c, 0); // a quoted value is mostly a URL
        return nEnd != kNone;
    }
    nBegin = i;
    nEnd = FindByte(t, i + 1, ' ', 8);
    if (nEnd == kNone)
        nEnd = t.size();
    return true;
}

// What reading an attribute's value gives.
enum class ValueState {
    Stop, // only blanks after the "=", or a quote never closed: the tag is read no further
    Missing, // no "=", or an empty value: nothing to take, the reading goes on
    Given, // the value, without blanks at its ends (possibly empty), is in sValue
};

// The value whose "=" is the first one at or after index nFrom of t. sValue is written only
// when the value is given, and in place: a value built on the stack and copied into an output
// costs a stall of the store forwarding for every tag.
inline ValueState ReadValue(std::string_view t, size_t nFrom, std::string_view& sValue)
{
    const size_t q = FindByte(t, nFrom, '=', 4);
    size_t b = 0;
    size_t e = 0;
    if (q == kNone)
        return ValueState::Missing;
    if (!ValueAfter(t, q, b, e))
        return ValueState::Stop;
    if (b == e)
        return ValueState::Missing;
    while (b < e && t[b] == ' ')
        ++b;
    while (e > b && t[e - 1] == ' ')
        --e;
    sValue = t.substr(b, e - b);
    return ValueState::Given;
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
    if (t.empty() || t[0] == '/')
        return out;
    const TagKind kind = KindOf(t);
    const AttrPositions at = FindAttributes(t, kind == TagKind::Link, kind == TagKind::Image);
    if (at.nStyle != 0) {
        std::string_view sStyle;
        const ValueState state = ReadValue(t, After(at.nStyle, kStyle), sStyle);
        if (state == ValueState::Stop)
            return out;
        if (state == ValueState::Given)
            ScanStyleDecls(sStyle, css);
    }
    if (at.nBackground != 0
        && ReadValue(t, After(at.nBackground, kBackground), out.sImage) == ValueState::Stop)
        return out;
    if (kind == TagKind::Other)
        return out;
    const bool bLink = kind == TagKind::Link;
    const int32_t p = bLink ? at.nHref : at.nSrc;
    if (p != 0)
        ReadValue(t, bLink ? After(p, kHref) : After(p, kSrc), bLink ? out.sLink : out.sImage);
    return out;
}
