#include "text/HtmlOpenElements.h"

#include "text/AsciiBytes.h"
#include "text/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <vector>

namespace text {

namespace {

using N = HtmlName;
using Mode = HtmlOpenElements::TableMode;

// What HTML's rules say of an HTML element by its name.
enum NameFlag : uint16_t {
    kSpecial = 1 << 0, // of the special category
    kScopeBoundary = 1 << 1, // ends every scope a search for an element looks through
    kImpliedEnd = 1 << 2, // closed by the implied end tags
    kVoid = 1 << 3, // never open
    kClosesP = 1 << 4, // a start tag that closes an open p, and does nothing else apart
    kBlockEnd = 1 << 5, // an end tag that closes the element of its name in scope
    kFormatting = 1 << 6,
    kBreakout = 1 << 7, // a start tag that ends foreign content
    kTablePart = 1 << 8, // caption, col, colgroup, tbody, td, tfoot, th, thead, tr
    kPlainStart = 1 << 9, // a start tag that only makes its element (or nothing, when void),
                          // closing an open p first if it is kClosesP
};

struct NameFlags
{
    std::array<uint16_t, static_cast<size_t>(N::Count)> flags {};

    constexpr void Set(uint16_t nFlag, std::initializer_list<N> names)
    {
        for (const N n : names)
            flags[static_cast<size_t>(n)] |= nFlag;
    }

    constexpr NameFlags()
    {
        Set(kSpecial,
            { N::Address,    N::Applet,   N::Area,       N::Article,  N::Aside,   N::Base,
              N::Basefont,   N::Bgsound,  N::Blockquote, N::Body,     N::Br,      N::Button,
              N::Caption,    N::Center,   N::Col,        N::Colgroup, N::Dd,      N::Details,
              N::Dir,        N::Div,      N::Dl,         N::Dt,       N::Embed,   N::Fieldset,
              N::Figcaption, N::Figure,   N::Footer,     N::Form,     N::Frame,   N::Frameset,
              N::H1,         N::H2,       N::H3,         N::H4,       N::H5,      N::H6,
              N::Head,       N::Header,   N::Hgroup,     N::Hr,       N::Html,    N::Iframe,
              N::Img,        N::Input,    N::Keygen,     N::Li,       N::Link,    N::Listing,
              N::Main,       N::Marquee,  N::Menu,       N::Meta,     N::Nav,     N::Noembed,
              N::Noframes,   N::Noscript, N::Object,     N::Ol,       N::P,       N::Param,
              N::Plaintext,  N::Pre,      N::Script,     N::Search,   N::Section, N::Select,
              N::Source,     N::Style,    N::Summary,    N::Table,    N::Tbody,   N::Td,
              N::Template,   N::Textarea, N::Tfoot,      N::Th,       N::Thead,   N::Title,
              N::Tr,         N::Track,    N::Ul,         N::Wbr,      N::Xmp });
        Set(kScopeBoundary,
            { N::Applet, N::Caption, N::Html, N::Table, N::Td, N::Th, N::Marquee, N::Object,
              N::Template });
        Set(kImpliedEnd,
            { N::Dd, N::Dt, N::Li, N::Optgroup, N::Option, N::P, N::Rb, N::Rp, N::Rt, N::Rtc });
        Set(kVoid,
            { N::Area, N::Base, N::Basefont, N::Bgsound, N::Br, N::Col, N::Embed, N::Frame, N::Hr,
              N::Img, N::Input, N::Keygen, N::Link, N::Meta, N::Param, N::Source, N::Track,
              N::Wbr });
        Set(kClosesP, { N::Address,  N::Article,    N::Aside,   N::Blockquote, N::Center,
                        N::Details,  N::Dialog,     N::Dir,     N::Div,        N::Dl,
                        N::Fieldset, N::Figcaption, N::Figure,  N::Footer,     N::Header,
                        N::Hgroup,   N::Main,       N::Menu,    N::Nav,        N::Ol,
                        N::P,        N::Search,     N::Section, N::Summary,    N::Ul });
        Set(kBlockEnd,
            { N::Address,  N::Applet,     N::Article, N::Aside,   N::Blockquote, N::Button,
              N::Center,   N::Details,    N::Dialog,  N::Dir,     N::Div,        N::Dl,
              N::Fieldset, N::Figcaption, N::Figure,  N::Footer,  N::Header,     N::Hgroup,
              N::Listing,  N::Main,       N::Marquee, N::Menu,    N::Nav,        N::Object,
              N::Ol,       N::Pre,        N::Search,  N::Section, N::Select,     N::Summary,
              N::Ul });
        Set(kFormatting,
            { N::A, N::B, N::Big, N::Code, N::Em, N::Font, N::I, N::Nobr, N::S, N::Small, N::Strike,
              N::Strong, N::Tt, N::U });
        Set(kBreakout,
            { N::B,      N::Big,    N::Blockquote, N::Body,    N::Br,    N::Center, N::Code,
              N::Dd,     N::Div,    N::Dl,         N::Dt,      N::Em,    N::Embed,  N::H1,
              N::H2,     N::H3,     N::H4,         N::H5,      N::H6,    N::Head,   N::Hr,
              N::I,      N::Img,    N::Li,         N::Listing, N::Menu,  N::Meta,   N::Nobr,
              N::Ol,     N::P,      N::Pre,        N::Ruby,    N::S,     N::Small,  N::Span,
              N::Strong, N::Strike, N::Sub,        N::Sup,     N::Table, N::Tt,     N::U,
              N::Ul,     N::Var });
        Set(kTablePart,
            { N::Caption, N::Col, N::Colgroup, N::Tbody, N::Td, N::Tfoot, N::Th, N::Thead, N::Tr });
        for (uint16_t& f : flags)
            f |= kPlainStart;
        for (const N n :
             { N::Html,    N::Body,     N::Head,     N::Frameset,  N::Frame,  N::Svg,
               N::Math,    N::Title,    N::Textarea, N::Xmp,       N::Style,  N::Iframe,
               N::Noembed, N::Noframes, N::Script,   N::Plaintext, N::Hr,     N::H1,
               N::H2,      N::H3,       N::H4,       N::H5,        N::H6,     N::Li,
               N::Dd,      N::Dt,       N::Pre,      N::Listing,   N::Table,  N::Form,
               N::Button,  N::A,        N::Nobr,     N::Select,    N::Option, N::Optgroup,
               N::Rb,      N::Rtc,      N::Rp,       N::Rt,        N::Image,  N::Caption,
               N::Col,     N::Colgroup, N::Tbody,    N::Td,        N::Tfoot,  N::Th,
               N::Thead,   N::Tr })
            flags[static_cast<size_t>(n)] &= ~kPlainStart;
    }
};

constexpr NameFlags kNameFlags;

uint16_t FlagsOf(N name)
{
    return kNameFlags.flags[static_cast<size_t>(name)];
}

// What is known of an open element, beside its name and namespace.
enum ElementFlag : uint16_t {
    eSpecial = 1 << 0,
    eSpecialButAdp = 1 << 1, // special, and none of HTML's address, div and p
    eScope = 1 << 2, // a boundary of every scope but the table scope
    eListScope = 1 << 3, // ol and ul, boundaries of the list item scope
    eButtonScope = 1 << 4, // button, a boundary of the button scope
    eTableScope = 1 << 5, // table and template, the boundaries of the table scope
    eHtml = 1 << 6, // in the HTML namespace
    eHtmlIntegration = 1 << 7,
    eTextIntegration = 1 << 8,
    eAnnotationXml = 1 << 9,
    eHidden = 1 << 10, // taken out from under other elements: no longer open, though kept
    eTemplate = 1 << 11, // HTML's template, of which the builder keeps count
    eTracked = 1 << 12, // of what Pop does more than unlink: template, Other names, the form
};

// The flags each kind of HtmlOpenElements::Kind is known by.
constexpr std::array<uint16_t, HtmlOpenElements::kKinds> kKindFlags = {
    eSpecial,    eSpecialButAdp, eScope, eScope | eListScope, eScope | eButtonScope,
    eTableScope, eHtml,
};

constexpr std::initializer_list<N> kHeadings = { N::H1, N::H2, N::H3, N::H4, N::H5, N::H6 };

bool Among(N name, std::initializer_list<N> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What an element of a name and namespace is, computed once for all: its flags and the table
// mode it sets for what lies in it (kNoMode for none of its own).
constexpr unsigned char kNoMode = 0xFF;

struct Traits
{
    uint16_t nFlags = 0;
    unsigned char nMode = kNoMode;
    uint64_t nKinds = 0; // 0xFF in byte k when the element is of Kind k
};

struct TraitsTable
{
    static constexpr size_t kNames = static_cast<size_t>(N::Count);
    std::array<Traits, 3 * kNames> traits {};

    constexpr Traits& At(HtmlNamespace ns, N name)
    {
        return traits[static_cast<size_t>(ns) * kNames + static_cast<size_t>(name)];
    }

    constexpr TraitsTable()
    {
        for (size_t n = 0; n < kNames; ++n) {
            const N name = static_cast<N>(n);
            Traits& t = At(HtmlNamespace::Html, name);
            const uint16_t nName = kNameFlags.flags[n];
            t.nFlags |= eHtml;
            if (nName & kSpecial)
                t.nFlags |= eSpecial;
            if ((nName & kSpecial) && name != N::Address && name != N::Div && name != N::P)
                t.nFlags |= eSpecialButAdp;
            if (nName & kScopeBoundary)
                t.nFlags |= eScope;
        }
        const auto html = [this](N name) -> Traits& { return At(HtmlNamespace::Html, name); };
        html(N::Ol).nFlags |= eListScope;
        html(N::Ul).nFlags |= eListScope;
        html(N::Button).nFlags |= eButtonScope;
        html(N::Table).nFlags |= eTableScope;
        html(N::Template).nFlags |= eTableScope | eTemplate | eTracked;
        html(N::Table).nMode = static_cast<unsigned char>(Mode::Table);
        html(N::Template).nMode = static_cast<unsigned char>(Mode::Template);
        html(N::Td).nMode = html(N::Th).nMode = static_cast<unsigned char>(Mode::Cell);
        html(N::Tr).nMode = static_cast<unsigned char>(Mode::Row);
        html(N::Tbody).nMode = html(N::Thead).nMode = html(N::Tfoot).nMode
            = static_cast<unsigned char>(Mode::RowGroup);
        html(N::Caption).nMode = static_cast<unsigned char>(Mode::Caption);
        html(N::Colgroup).nMode = static_cast<unsigned char>(Mode::ColumnGroup);
        // The integration points are special and boundaries of every scope but the table's.
        const uint16_t nPoint = eScope | eSpecial | eSpecialButAdp;
        for (const N name : { N::ForeignObject, N::Desc, N::Title })
            At(HtmlNamespace::Svg, name).nFlags |= eHtmlIntegration | nPoint;
        for (const N name : { N::Mi, N::Mo, N::Mn, N::Ms, N::Mtext })
            At(HtmlNamespace::MathMl, name).nFlags |= eTextIntegration | nPoint;
        At(HtmlNamespace::MathMl, N::AnnotationXml).nFlags |= eAnnotationXml | nPoint;
        for (Traits& t : traits)
            for (size_t k = 0; k < HtmlOpenElements::kKinds; ++k)
                if (t.nFlags & kKindFlags[k])
                    t.nKinds |= uint64_t { 0xFF } << (8 * k);
    }
};

constexpr TraitsTable kTraits;

const Traits& TraitsOf(HtmlNamespace ns, N name)
{
    return kTraits
        .traits[static_cast<size_t>(ns) * TraitsTable::kNames + static_cast<size_t>(name)];
}

// The bytes of a tag name as the tokenizer reads them: which end it, which it changes.
enum NameByte : unsigned char { kEndsName = 1, kUpper = 2, kNul = 4 };

struct NameBytes
{
    std::array<unsigned char, 256> classes {};

    constexpr NameBytes()
    {
        for (const unsigned char c : { ' ', '\t', '\n', '\r', '\f', '/', '>' })
            classes[c] = kEndsName;
        for (int c = 'A'; c <= 'Z'; ++c)
            classes[static_cast<size_t>(c)] = kUpper;
        classes[0] = kNul;
    }
};

constexpr NameBytes kNameBytes;

} // namespace

HtmlOpenElements::HtmlOpenElements()
{
    Start();
}

HtmlOpenElements::HtmlOpenElements(std::string_view sPage) : mPage(sPage), mDormant(true)
{
    mLog.reserve(512);
}

void HtmlOpenElements::Start()
{
    for (auto& innermost : mInnermost)
        innermost.fill(kNone);
    mOtherUses.fill(0);
    mIdle.fill(0);
}

// The tags logged so far, taken now, all in HTML content. Their names are read again from the
// page as the tokenizer read them: from the "<" or "</" up to white space, "/" or ">", in lower
// case, NUL replaced.
void HtmlOpenElements::Wake()
{
    mDormant = false;
    Start();
    std::string sLowered;
    for (const uint64_t nEntry : mLog) {
        const bool bEnd = nEntry & 1;
        const size_t i = static_cast<size_t>(nEntry >> 1) + (bEnd ? 2 : 1);
        size_t j = i;
        unsigned char nSeen = 0;
        for (; j < mPage.size(); ++j) {
            const unsigned char nClass = kNameBytes.classes[static_cast<unsigned char>(mPage[j])];
            if (nClass & kEndsName)
                break;
            nSeen |= nClass;
        }
        std::string_view sName = mPage.substr(i, j - i);
        if (nSeen) {
            sLowered.clear();
            for (const char c : sName) {
                if (c == '\0')
                    sLowered += "\xEF\xBF\xBD";
                else
                    sLowered += LowerAscii(c);
            }
            sName = sLowered;
        }
        const N name = HtmlNameOf(sName);
        if (bEnd)
            EndName(name, sName);
        else
            HtmlStart(name, sName, false);
    }
    mLog = {};
}

HtmlState HtmlOpenElements::StateInHtml(HtmlName name)
{
    switch (name) {
    case HtmlName::Xmp:
    case HtmlName::Style:
    case HtmlName::Iframe:
    case HtmlName::Noembed:
    case HtmlName::Noframes:
        return HtmlState::Rawtext;
    case HtmlName::Title:
    case HtmlName::Textarea:
        return HtmlState::Rcdata;
    case HtmlName::Script:
        return HtmlState::ScriptData;
    case HtmlName::Plaintext:
        return HtmlState::Plaintext;
    default:
        return HtmlState::Data;
    }
}

uint8_t HtmlOpenElements::OtherNumber(std::string_view sName) const
{
    const auto it = mOtherNumbers.find(sName);
    return it == mOtherNumbers.end() ? kNone : it->second;
}

// A number for a name that is none of HtmlName's, shared by the open elements that bear it.
// A number no open element bears any longer keeps its name until the number is needed for
// another one: a name that opens and closes again and again is numbered once.
uint8_t HtmlOpenElements::NumberOther(std::string_view sName)
{
    auto it = mOtherNumbers.find(sName);
    if (it == mOtherNumbers.end()) {
        uint8_t n = static_cast<uint8_t>(mNumbered);
        if (mNumbered < kMaxOpen) {
            ++mNumbered;
        } else {
            // Fewer elements are open than there are numbers: one is idle.
            size_t w = 0;
            while (mIdle[w] == 0)
                ++w;
            n = static_cast<uint8_t>(64 * w + static_cast<size_t>(std::countr_zero(mIdle[w])));
            mOtherNumbers.erase(mOtherAt[n]);
        }
        it = mOtherNumbers.emplace(std::string(sName), n).first;
        mOtherAt[n] = it;
    }
    const uint8_t n = it->second;
    if (mOtherUses[n]++ == 0)
        mIdle[n / 64] &= ~(uint64_t { 1 } << (n % 64));
    return n;
}

void HtmlOpenElements::ReleaseOther(uint8_t n)
{
    if (--mOtherUses[n] == 0)
        mIdle[n / 64] |= uint64_t { 1 } << (n % 64);
}

void HtmlOpenElements::Push(N name, HtmlNamespace ns, std::string_view sName, uint16_t nExtra)
{
    if (mCount == kMaxOpen) [[unlikely]]
        Forget(kMaxOpen / 2);
    if (name == N::Other) [[unlikely]]
        PushNumbered(name, ns, NumberOther(sName), nExtra | eTracked);
    else
        PushNumbered(name, ns, kNone, nExtra);
}

// Push once there is room and the name has its number: no calls, so that it is short.
void HtmlOpenElements::PushNumbered(N name, HtmlNamespace ns, uint8_t nOther, uint16_t nExtra)
{
    const auto i = static_cast<uint8_t>(mCount);
    Element& e = mElements[i];
    const Traits& t = TraitsOf(ns, name);
    e.name = name;
    e.ns = ns;
    e.nFlags = t.nFlags | nExtra;
    e.nOther = nOther;
    uint8_t& innermost = InnermostSlot(e);
    e.nBelow = innermost;
    e.nAbove = kNone;
    if (innermost != kNone)
        mElements[innermost].nAbove = i;
    innermost = i;
    const Element* below = i ? &mElements[i - 1] : nullptr;
    // Each byte the element's own index where it is of the kind, else the one below's.
    const uint64_t nBelowNearest = below ? below->nNearest : ~uint64_t { 0 };
    e.nNearest = (nBelowNearest & ~t.nKinds) | (t.nKinds & (0x0101010101010101u * i));
    e.mode = t.nMode != kNoMode ? static_cast<TableMode>(t.nMode)
        : below                 ? below->mode
                                : TableMode::Body;
    if (e.nFlags & eTemplate)
        ++mTemplates;
    ++mCount;
}

void HtmlOpenElements::Pop()
{
    for (;;) {
        const Element& e = mElements[--mCount];
        if (!(e.nFlags & eHidden)) {
            InnermostSlot(e) = e.nBelow;
            if (e.nBelow != kNone)
                mElements[e.nBelow].nAbove = kNone;
        }
        if (e.nFlags & eTracked)
            Untrack(e, mCount);
        // An element taken out from under others goes with the last of them.
        if (mCount == 0 || !(Top().nFlags & eHidden))
            return;
    }
}

// The current node is the form the form element pointer points to.
void HtmlOpenElements::MarkForm()
{
    mForm = static_cast<uint8_t>(mCount - 1);
    mElements[mForm].nFlags |= eTracked;
}

void HtmlOpenElements::Untrack(const Element& e, size_t nIndex)
{
    if (e.name == N::Other)
        ReleaseOther(e.nOther);
    if (e.nFlags & eTemplate)
        --mTemplates;
    if (nIndex == mForm)
        mForm = kNone;
}

void HtmlOpenElements::PopTo(int nIndex)
{
    if (nIndex < 0)
        return;
    while (mCount > static_cast<size_t>(nIndex))
        Pop();
}

// Only formatting elements are hidden, from under a special element: neither special nor a
// boundary, they are no element's nearest of any kind but HTML, and the element above them is
// HTML itself, its own nearest; so they only leave the list of their name.
void HtmlOpenElements::Hide(int nIndex)
{
    Element& e = mElements[static_cast<size_t>(nIndex)];
    if (e.nAbove != kNone)
        mElements[e.nAbove].nBelow = e.nBelow;
    else
        InnermostSlot(e) = e.nBelow;
    if (e.nBelow != kNone)
        mElements[e.nBelow].nAbove = e.nAbove;
    e.nFlags |= eHidden;
}

void HtmlOpenElements::Repush(size_t nFrom, int nLeftOut)
{
    struct Kept
    {
        N name;
        HtmlNamespace ns;
        uint16_t nExtra;
        std::string sOther;
        bool bForm;
    };
    std::vector<Kept> kept;
    for (size_t i = nFrom; i < mCount; ++i) {
        const Element& e = mElements[i];
        if (static_cast<int>(i) == nLeftOut || (e.nFlags & eHidden))
            continue;
        kept.push_back({ e.name, e.ns, static_cast<uint16_t>(e.nFlags & eHtmlIntegration),
                         e.name == N::Other ? std::string(OtherName(e.nOther)) : std::string(),
                         i == mForm });
    }
    PopTo(static_cast<int>(nFrom));
    for (const Kept& k : kept) {
        Push(k.name, k.ns, k.sOther, k.nExtra);
        if (k.bForm)
            MarkForm();
    }
}

void HtmlOpenElements::Erase(int nIndex)
{
    Repush(static_cast<size_t>(nIndex), nIndex);
}

// The outermost elements go; the others move down, what pointed at the ones gone pointing at
// none, as at the root.
void HtmlOpenElements::Forget(size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i) {
        const Element& e = mElements[i];
        if (e.nFlags & eTracked)
            Untrack(e, i);
    }
    std::copy(mElements.begin() + nCount, mElements.begin() + mCount, mElements.begin());
    mCount -= nCount;
    const auto down = [nCount](uint8_t& n) {
        n = n == kNone || n < nCount ? kNone : static_cast<uint8_t>(n - nCount);
    };
    for (size_t i = 0; i < mCount; ++i) {
        Element& e = mElements[i];
        down(e.nBelow);
        down(e.nAbove);
        uint64_t nNearest = 0;
        for (size_t k = 0; k < 8; ++k) {
            auto n = static_cast<uint8_t>(e.nNearest >> (8 * k));
            down(n);
            nNearest |= uint64_t { n } << (8 * k);
        }
        e.nNearest = nNearest;
        const Traits& t = TraitsOf(e.ns, e.name);
        e.mode = t.nMode != kNoMode ? static_cast<TableMode>(t.nMode)
            : i                     ? mElements[i - 1].mode
                                    : TableMode::Body;
    }
    for (auto& innermost : mInnermost)
        for (uint8_t& n : innermost)
            down(n);
    down(mForm);
}

int HtmlOpenElements::Innermost(std::initializer_list<N> names) const
{
    int i = -1;
    for (const N name : names) {
        const uint8_t n = mInnermost[0][static_cast<size_t>(name)];
        if (n != kNone)
            i = std::max(i, static_cast<int>(n));
    }
    return i;
}

int HtmlOpenElements::InnermostOfName(bool bHtml, N name, std::string_view sName) const
{
    uint8_t n = kNone;
    if (name != N::Other) {
        n = mInnermost[bHtml ? 0 : 1][static_cast<size_t>(name)];
    } else if (const uint8_t nOther = OtherNumber(sName); nOther != kNone) {
        n = mInnermost[bHtml ? 0 : 1][kNames + nOther];
    }
    return n == kNone ? -1 : n;
}

bool HtmlOpenElements::Reaches(int nIndex, Kind kind) const
{
    if (nIndex < 0)
        return false;
    const uint8_t nNearest = Nearest(kind);
    return nNearest == kNone || nIndex >= nNearest;
}

bool HtmlOpenElements::IsCurrent(N name) const
{
    return mCount != 0 && Top().ns == HtmlNamespace::Html && Top().name == name;
}

void HtmlOpenElements::CloseP()
{
    if (InScope({ N::P }, kButtonScope))
        PopUntil({ N::P });
}

void HtmlOpenElements::GenerateImpliedEndTags(N except)
{
    while (mCount != 0) {
        const Element& e = Top();
        if (!(e.nFlags & eHtml) || !(FlagsOf(e.name) & kImpliedEnd) || e.name == except)
            return;
        Pop();
    }
}

void HtmlOpenElements::ClearBackTo(std::initializer_list<N> names)
{
    while (mCount != 0 && !IsCurrent(N::Template)
           && !((Top().nFlags & eHtml) && Among(Top().name, names)))
        Pop();
}

bool HtmlOpenElements::TakenAsHtml(N name) const
{
    if (mCount == 0)
        return true;
    const Element& e = Top();
    if (e.nFlags & (eHtml | eHtmlIntegration))
        return true;
    if ((e.nFlags & eTextIntegration) && name != N::Mglyph && name != N::Malignmark)
        return true;
    return (e.nFlags & eAnnotationXml) && name == N::Svg;
}

// A start tag with the open elements kept: the first svg or math, or the first past the log's
// room, wakes them.
HtmlElementStart HtmlOpenElements::StartTag(const HtmlTag& tag)
{
    if (mDormant)
        Wake();
    const N name = tag.name;
    if (TakenAsHtml(name))
        return HtmlStart(name, tag.sName, tag.bSelfClosing);
    if ((FlagsOf(name) & kBreakout)
        || (name == N::Font && (tag.Find("color") || tag.Find("face") || tag.Find("size")))) {
        while (mCount != 0 && !(Top().nFlags & (eHtml | eHtmlIntegration | eTextIntegration)))
            Pop();
        return HtmlStart(name, tag.sName, tag.bSelfClosing);
    }
    // An element of the current node's namespace.
    const HtmlNamespace ns = Top().ns;
    if (!tag.bSelfClosing) {
        uint16_t nExtra = 0;
        if (ns == HtmlNamespace::MathMl && name == N::AnnotationXml)
            if (const HtmlAttribute* a = tag.Find("encoding"); a
                && (EqualsIgnoringCase(a->sValue, "text/html")
                    || EqualsIgnoringCase(a->sValue, "application/xhtml+xml")))
                nExtra = eHtmlIntegration;
        Push(name, ns, tag.sName, nExtra);
    }
    return { ns, HtmlState::Data };
}

HtmlElementStart HtmlOpenElements::HtmlStart(N name, std::string_view sName, bool bSelfClosing)
{
    const uint16_t nFlags = FlagsOf(name);
    if ((nFlags & kPlainStart) && Mode() != TableMode::ColumnGroup) {
        // Most start tags, taken in short.
        if (!(nFlags & kVoid)) {
            if (nFlags & kClosesP)
                CloseP();
            Push(name, HtmlNamespace::Html, sName);
        }
        return { HtmlNamespace::Html, HtmlState::Data };
    }
    return SpecialStart(name, sName, bSelfClosing);
}

HtmlOpenElements::Outcome HtmlOpenElements::TableStart(N name)
{
    switch (Mode()) {
    case TableMode::Body:
        return name == N::Table ? Outcome::InBody : Outcome::Done; // a stray cell is ignored
    case TableMode::Template:
        if (name == N::Table)
            return Outcome::InBody;
        if (name != N::Col)
            Push(name, HtmlNamespace::Html, {});
        return Outcome::Done;
    case TableMode::Cell:
        if (name == N::Table)
            return Outcome::InBody;
        PopUntil({ N::Td, N::Th });
        return Outcome::Again;
    case TableMode::Caption:
        if (name == N::Table)
            return Outcome::InBody;
        PopUntil({ N::Caption });
        return Outcome::Again;
    case TableMode::ColumnGroup:
        return Outcome::Done; // col, void
    case TableMode::Row:
        if (name == N::Td || name == N::Th) {
            ClearBackTo({ N::Tr });
            Push(name, HtmlNamespace::Html, {});
            return Outcome::Done;
        }
        if (name == N::Table)
            break;
        ClearBackTo({ N::Tr });
        Pop();
        return Outcome::Again;
    case TableMode::RowGroup:
        if (name == N::Tr || name == N::Td || name == N::Th) {
            ClearBackTo({ N::Tbody, N::Thead, N::Tfoot });
            Push(N::Tr, HtmlNamespace::Html, {});
            return name == N::Tr ? Outcome::Done : Outcome::Again;
        }
        if (name == N::Table)
            break;
        ClearBackTo({ N::Tbody, N::Thead, N::Tfoot });
        Pop();
        return Outcome::Again;
    case TableMode::Table:
        break;
    }
    // In the table itself (and a table start tag in a row or row group).
    switch (name) {
    case N::Caption:
    case N::Colgroup:
    case N::Tbody:
    case N::Tfoot:
    case N::Thead:
        ClearBackTo({ N::Table });
        Push(name, HtmlNamespace::Html, {});
        return Outcome::Done;
    case N::Col:
        ClearBackTo({ N::Table });
        Push(N::Colgroup, HtmlNamespace::Html, {});
        return Outcome::Again;
    case N::Td:
    case N::Th:
    case N::Tr:
        ClearBackTo({ N::Table });
        Push(N::Tbody, HtmlNamespace::Html, {});
        return Outcome::Again;
    default: // table
        if (!InScope({ N::Table }, kTableScope))
            return Outcome::Done;
        PopUntil({ N::Table });
        return Outcome::Again;
    }
}

HtmlElementStart HtmlOpenElements::SpecialStart(N name, std::string_view sName, bool bSelfClosing)
{
    if (name == N::Image)
        name = N::Img;
    HtmlElementStart start { HtmlNamespace::Html, HtmlState::Data };
    for (;;) {
        if (Mode() == TableMode::ColumnGroup && name != N::Col && name != N::Template) {
            if (!IsCurrent(N::Colgroup))
                return start;
            Pop();
            continue;
        }
        if (name == N::Table || (FlagsOf(name) & kTablePart)) {
            const Outcome outcome = TableStart(name);
            if (outcome == Outcome::Again)
                continue;
            if (outcome == Outcome::Done)
                return start;
        }
        break;
    }
    const auto push = [&] { Push(name, HtmlNamespace::Html, sName); };
    switch (name) {
    case N::Html:
    case N::Body:
    case N::Head:
    case N::Frameset:
    case N::Frame:
        return start; // ignored in the body
    case N::Svg:
    case N::Math:
        start.ns = name == N::Svg ? HtmlNamespace::Svg : HtmlNamespace::MathMl;
        if (!bSelfClosing)
            Push(name, start.ns, {});
        return start;
    case N::Title:
    case N::Textarea:
        push();
        start.next = HtmlState::Rcdata;
        return start;
    case N::Xmp:
        CloseP();
        [[fallthrough]];
    case N::Style:
    case N::Iframe:
    case N::Noembed:
    case N::Noframes:
        push();
        start.next = HtmlState::Rawtext;
        return start;
    case N::Script:
        push();
        start.next = HtmlState::ScriptData;
        return start;
    case N::Plaintext:
        CloseP();
        push();
        start.next = HtmlState::Plaintext;
        return start;
    case N::Hr:
        CloseP();
        return start;
    case N::H1:
    case N::H2:
    case N::H3:
    case N::H4:
    case N::H5:
    case N::H6:
        CloseP();
        if (mCount != 0 && Top().ns == HtmlNamespace::Html && Among(Top().name, kHeadings))
            Pop();
        push();
        return start;
    case N::Li:
    case N::Dd:
    case N::Dt: {
        // The nearest li (or dd or dt) closes, unless a special element other than address,
        // div and p comes first.
        const int i = name == N::Li ? Innermost({ N::Li }) : Innermost({ N::Dd, N::Dt });
        if (Reaches(i, kSpecialButAdp))
            PopTo(i);
        CloseP();
        push();
        return start;
    }
    case N::Pre:
    case N::Listing:
    case N::Table:
        CloseP();
        push();
        return start;
    case N::Form: {
        if (mFormPointer && mTemplates == 0)
            return start; // no form in a form
        const TableMode mode = Mode();
        if (mode == TableMode::Table || mode == TableMode::RowGroup || mode == TableMode::Row) {
            // In a table, the form is made and closed at once.
            if (mTemplates == 0)
                mFormPointer = true;
            return start;
        }
        CloseP();
        push();
        if (mTemplates == 0) {
            mFormPointer = true;
            MarkForm();
        }
        return start;
    }
    case N::Button:
        if (InScope({ N::Button }))
            PopUntil({ N::Button });
        push();
        return start;
    case N::A:
    case N::Nobr:
        FormattingEnd(name); // one already open closes
        push();
        return start;
    case N::Select:
        if (InScope({ N::Select })) {
            PopUntil({ N::Select }); // a select in a select ends it
            return start;
        }
        push();
        return start;
    case N::Option:
    case N::Optgroup:
        if (IsCurrent(N::Option))
            Pop();
        push();
        return start;
    case N::Rb:
    case N::Rtc:
        if (InScope({ N::Ruby }))
            GenerateImpliedEndTags();
        push();
        return start;
    case N::Rp:
    case N::Rt:
        if (InScope({ N::Ruby }))
            GenerateImpliedEndTags(N::Rtc);
        push();
        return start;
    default: {
        const uint16_t nName = FlagsOf(name);
        if (nName & kVoid)
            return start;
        if (nName & kClosesP)
            CloseP();
        push();
        return start;
    }
    }
}

void HtmlOpenElements::HtmlEnd(N name, std::string_view sName)
{
    if (Mode() == TableMode::Body) {
        BodyEnd(name, sName);
        return;
    }
    for (;;) {
        switch (Mode()) {
        case TableMode::Cell:
            if (name == N::Td || name == N::Th) {
                if (InScope({ name }, kTableScope))
                    PopUntil({ name });
                return;
            }
            if (Among(name, { N::Body, N::Caption, N::Col, N::Colgroup, N::Html }))
                return;
            if (Among(name, { N::Table, N::Tbody, N::Tfoot, N::Thead, N::Tr })) {
                if (!InScope({ name }, kTableScope))
                    return;
                PopUntil({ N::Td, N::Th });
                continue;
            }
            break;
        case TableMode::Row:
            if (name == N::Tr || name == N::Table
                || Among(name, { N::Tbody, N::Tfoot, N::Thead })) {
                // The row closes: at its own end tag, or before the table's or its group's.
                if (!InScope({ N::Tr }, kTableScope) || !InScope({ name }, kTableScope))
                    return;
                ClearBackTo({ N::Tr });
                Pop();
                if (name == N::Tr)
                    return;
                continue;
            }
            if (Among(name, { N::Body, N::Caption, N::Col, N::Colgroup, N::Html, N::Td, N::Th }))
                return;
            break;
        case TableMode::RowGroup:
            if (Among(name, { N::Tbody, N::Tfoot, N::Thead })) {
                if (InScope({ name }, kTableScope)) {
                    ClearBackTo({ N::Tbody, N::Tfoot, N::Thead });
                    Pop();
                }
                return;
            }
            if (name == N::Table) {
                if (!InScope({ N::Tbody, N::Tfoot, N::Thead }, kTableScope))
                    return;
                ClearBackTo({ N::Tbody, N::Tfoot, N::Thead });
                Pop();
                continue;
            }
            if (Among(name,
                      { N::Body, N::Caption, N::Col, N::Colgroup, N::Html, N::Td, N::Th, N::Tr }))
                return;
            break;
        case TableMode::Table:
            if (name == N::Table) {
                if (InScope({ N::Table }, kTableScope))
                    PopUntil({ N::Table });
                return;
            }
            if (Among(name,
                      { N::Body, N::Caption, N::Col, N::Colgroup, N::Html, N::Tbody, N::Td,
                        N::Tfoot, N::Th, N::Thead, N::Tr }))
                return;
            break;
        case TableMode::Caption:
            if (name == N::Caption || name == N::Table) {
                if (!InScope({ N::Caption }, kTableScope))
                    return;
                PopUntil({ N::Caption });
                if (name == N::Caption)
                    return;
                continue;
            }
            if (Among(name,
                      { N::Body, N::Col, N::Colgroup, N::Html, N::Tbody, N::Td, N::Tfoot, N::Th,
                        N::Thead, N::Tr }))
                return;
            break;
        case TableMode::ColumnGroup:
            if (name == N::Colgroup) {
                if (IsCurrent(N::Colgroup))
                    Pop();
                return;
            }
            if (name == N::Col)
                return;
            if (name == N::Template)
                break;
            if (!IsCurrent(N::Colgroup))
                return;
            Pop();
            continue;
        case TableMode::Body:
        case TableMode::Template:
            break;
        }
        BodyEnd(name, sName);
        return;
    }
}

void HtmlOpenElements::BodyEnd(N name, std::string_view sName)
{
    switch (name) {
    case N::Html:
    case N::Body:
    case N::Head:
    case N::Br: // taken as <br>, void
        return;
    case N::Template:
        if (mTemplates > 0)
            PopUntil({ N::Template });
        return;
    case N::Form:
        FormEnd();
        return;
    case N::P: // with no p open, one is made and closed at once
        CloseP();
        return;
    case N::Li:
        if (InScope({ N::Li }, kListScope))
            PopUntil({ N::Li });
        return;
    case N::Dd:
    case N::Dt:
        if (InScope({ name }))
            PopUntil({ name });
        return;
    case N::H1:
    case N::H2:
    case N::H3:
    case N::H4:
    case N::H5:
    case N::H6:
        if (InScope(kHeadings))
            PopUntil(kHeadings);
        return;
    default:
        break;
    }
    const uint16_t nName = FlagsOf(name);
    if (nName & kBlockEnd) {
        if (InScope({ name }))
            PopUntil({ name });
    } else if (nName & kFormatting) {
        FormattingEnd(name);
    } else {
        // The nearest HTML element of the name closes, unless a special element comes first.
        const int i = InnermostOfName(true, name, sName);
        if (Reaches(i, kSpecial))
            PopTo(i);
    }
}

void HtmlOpenElements::EndTag(const HtmlTag& tag)
{
    if (mDormant)
        Wake();
    EndName(tag.name, tag.sName);
}

void HtmlOpenElements::EndName(N name, std::string_view sName)
{
    // An end tag of the current node closes it, in any rules but the form's (in foreign content,
    // no element is named p or br).
    if (mCount != 0) {
        const Element& e = Top();
        if (e.name == name
            && (name == N::Other ? OtherName(e.nOther) == sName
                                 : !(name == N::Form && e.ns == HtmlNamespace::Html))) {
            Pop();
            return;
        }
    }
    if (!InForeignContent()) {
        HtmlEnd(name, sName);
        return;
    }
    if (name == N::Br || name == N::P) {
        while (mCount != 0 && !(Top().nFlags & (eHtml | eHtmlIntegration | eTextIntegration)))
            Pop();
        HtmlEnd(name, sName);
        return;
    }
    // The nearest foreign element of the name closes, if no HTML element lies above it.
    const int i = InnermostOfName(false, name, sName);
    const uint8_t nHtml = Nearest(kHtml);
    if (i >= 0 && (nHtml == kNone || i > nHtml)) {
        PopTo(i);
        return;
    }
    HtmlEnd(name, sName);
}

// The form pointer's form closes where it is, and what was open above it stays open.
void HtmlOpenElements::FormEnd()
{
    if (mTemplates > 0) {
        if (InScope({ N::Form }))
            PopUntil({ N::Form });
        return;
    }
    if (!mFormPointer)
        return;
    mFormPointer = false;
    const int i = mForm == kNone ? -1 : mForm;
    mForm = kNone;
    if (!Reaches(i, kScope))
        return;
    GenerateImpliedEndTags();
    if (static_cast<size_t>(i) + 1 == mCount)
        Pop();
    else
        Erase(i);
}

// An end tag of a formatting element, or a start tag of a or nobr with one open: the nearest
// in scope closes with all above it, or, when a special element lies above it, what lies
// above the last special element closes and the formatting element is taken out from under
// them.
void HtmlOpenElements::FormattingEnd(N name)
{
    const int i = Innermost({ name });
    if (!Reaches(i, kScope))
        return;
    const uint8_t nSpecial = Nearest(kSpecial);
    if (nSpecial == kNone || nSpecial < i) {
        PopTo(i);
        return;
    }
    PopTo(nSpecial + 1);
    Hide(i);
}

} // namespace text
