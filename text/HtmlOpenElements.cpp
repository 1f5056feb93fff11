#include "text/HtmlOpenElements.h"

#include "text/Text.h"

#include <algorithm>
#include <array>
#include <initializer_list>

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
    }
};

constexpr NameFlags kNames;

uint16_t FlagsOf(N name)
{
    return kNames.flags[static_cast<size_t>(name)];
}

// What is known of an open element, beside its name and namespace.
enum ElementFlag : uint16_t {
    eSpecial = 1 << 0,
    eScope = 1 << 1, // a boundary of every scope but the table scope
    eListScope = 1 << 2, // ol and ul, boundaries of the list item scope
    eButtonScope = 1 << 3, // button, a boundary of the button scope
    eTableScope = 1 << 4, // table and template, the boundaries of the table scope
    eHtmlIntegration = 1 << 5,
    eTextIntegration = 1 << 6,
    eAnnotationXml = 1 << 7,
    eTheForm = 1 << 8, // the form the form element pointer points to
    // Whether, seen from this element, a p is open in button scope and an a in scope: what
    // the common start tags ask, kept so that they need not look down the stack.
    eOpenP = 1 << 9,
    eOpenA = 1 << 10,
};

constexpr std::initializer_list<N> kHeadings = { N::H1, N::H2, N::H3, N::H4, N::H5, N::H6 };

bool Among(N name, std::initializer_list<N> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The table mode an HTML element sets for what lies in it, or Body for none of its own.
bool OwnMode(N name, Mode& mode)
{
    switch (name) {
    case N::Table:
        mode = Mode::Table;
        return true;
    case N::Template:
        mode = Mode::Template;
        return true;
    case N::Td:
    case N::Th:
        mode = Mode::Cell;
        return true;
    case N::Tr:
        mode = Mode::Row;
        return true;
    case N::Tbody:
    case N::Thead:
    case N::Tfoot:
        mode = Mode::RowGroup;
        return true;
    case N::Caption:
        mode = Mode::Caption;
        return true;
    case N::Colgroup:
        mode = Mode::ColumnGroup;
        return true;
    default:
        return false;
    }
}

} // namespace

// The table mode and what is open in scope follow from the element below (or from the root).
void HtmlOpenElements::Derive(Element& e, const Element* below)
{
    const bool bHtml = e.ns == HtmlNamespace::Html;
    if (!bHtml || !OwnMode(e.name, e.mode))
        e.mode = below ? below->mode : TableMode::Body;
    e.nFlags &= ~(eOpenP | eOpenA);
    if (below && !(e.nFlags & (eScope | eButtonScope)))
        e.nFlags |= below->nFlags & eOpenP;
    if (below && !(e.nFlags & eScope))
        e.nFlags |= below->nFlags & eOpenA;
    if (bHtml && e.name == N::P)
        e.nFlags |= eOpenP;
    if (bHtml && e.name == N::A)
        e.nFlags |= eOpenA;
}

void HtmlOpenElements::Push(N name, HtmlNamespace ns, std::string_view sName, uint16_t nExtra)
{
    if (mStack.size() == kMaxOpen)
        Forget(kMaxOpen / 4);
    Element e;
    e.name = name;
    e.ns = ns;
    uint16_t f = nExtra;
    if (ns == HtmlNamespace::Html) {
        const uint16_t nName = FlagsOf(name);
        if (nName & kSpecial)
            f |= eSpecial;
        if (nName & kScopeBoundary)
            f |= eScope;
        if (name == N::Ol || name == N::Ul)
            f |= eListScope;
        if (name == N::Button)
            f |= eButtonScope;
        if (name == N::Table || name == N::Template)
            f |= eTableScope;
        if (name == N::Template)
            ++mTemplates;
    } else if (ns == HtmlNamespace::Svg) {
        if (name == N::ForeignObject || name == N::Desc || name == N::Title)
            f |= eHtmlIntegration | eScope | eSpecial;
    } else if (name == N::Mi || name == N::Mo || name == N::Mn || name == N::Ms
               || name == N::Mtext) {
        f |= eTextIntegration | eScope | eSpecial;
    } else if (name == N::AnnotationXml) {
        f |= eAnnotationXml | eScope | eSpecial;
    }
    e.nFlags = f;
    if (name == N::Other)
        e.sOther = sName;
    Derive(e, mStack.empty() ? nullptr : &mStack.back());
    mStack.push_back(std::move(e));
}

void HtmlOpenElements::Pop()
{
    const Element& e = mStack.back();
    if (e.ns == HtmlNamespace::Html && e.name == N::Template)
        --mTemplates;
    mStack.pop_back();
}

void HtmlOpenElements::PopTo(size_t nIndex)
{
    while (mStack.size() > nIndex)
        Pop();
}

void HtmlOpenElements::Rederive(size_t nFrom)
{
    for (size_t i = nFrom; i < mStack.size(); ++i)
        Derive(mStack[i], i ? &mStack[i - 1] : nullptr);
}

void HtmlOpenElements::Erase(size_t nIndex)
{
    // Only forms and formatting elements are taken out from under others.
    mStack.erase(mStack.begin() + static_cast<std::ptrdiff_t>(nIndex));
    Rederive(nIndex);
}

void HtmlOpenElements::Forget(size_t nCount)
{
    mStack.erase(mStack.begin(), mStack.begin() + static_cast<std::ptrdiff_t>(nCount));
    mTemplates
        = static_cast<size_t>(std::count_if(mStack.begin(), mStack.end(), [](const Element& e) {
              return e.ns == HtmlNamespace::Html && e.name == N::Template;
          }));
    Rederive(0);
}

bool HtmlOpenElements::IsCurrent(N name) const
{
    return !mStack.empty() && mStack.back().ns == HtmlNamespace::Html && mStack.back().name == name;
}

bool HtmlOpenElements::InScope(std::initializer_list<N> names, uint16_t nBoundary) const
{
    for (size_t i = mStack.size(); i-- > 0;) {
        const Element& e = mStack[i];
        if (e.ns == HtmlNamespace::Html && Among(e.name, names))
            return true;
        if (e.nFlags & nBoundary)
            return false;
    }
    return false; // the root, html, ends every scope
}

bool HtmlOpenElements::InScope(N name) const
{
    return InScope({ name }, eScope);
}

bool HtmlOpenElements::InTableScope(std::initializer_list<N> names) const
{
    return InScope(names, eTableScope);
}

void HtmlOpenElements::PopUntil(std::initializer_list<N> names)
{
    for (size_t i = mStack.size(); i-- > 0;)
        if (mStack[i].ns == HtmlNamespace::Html && Among(mStack[i].name, names)) {
            PopTo(i);
            return;
        }
}

void HtmlOpenElements::CloseP()
{
    if (!mStack.empty() && (mStack.back().nFlags & eOpenP))
        PopUntil({ N::P });
}

// A start tag li closes the nearest li, dd and dt the nearest dd or dt, unless a special
// element other than address, div and p comes first.
void HtmlOpenElements::CloseListItem(std::initializer_list<N> names)
{
    for (size_t i = mStack.size(); i-- > 0;) {
        const Element& e = mStack[i];
        const bool bHtml = e.ns == HtmlNamespace::Html;
        if (bHtml && Among(e.name, names)) {
            PopTo(i);
            return;
        }
        if ((e.nFlags & eSpecial) && !(bHtml && Among(e.name, { N::Address, N::Div, N::P })))
            return;
    }
}

void HtmlOpenElements::GenerateImpliedEndTags(N except)
{
    while (!mStack.empty()) {
        const Element& e = mStack.back();
        if (e.ns != HtmlNamespace::Html || !(FlagsOf(e.name) & kImpliedEnd) || e.name == except)
            return;
        Pop();
    }
}

void HtmlOpenElements::ClearBackTo(std::initializer_list<N> names)
{
    while (!mStack.empty() && !IsCurrent(N::Template)
           && !(mStack.back().ns == HtmlNamespace::Html && Among(mStack.back().name, names)))
        Pop();
}

bool HtmlOpenElements::TakenAsHtml(N name) const
{
    if (mStack.empty())
        return true;
    const Element& e = mStack.back();
    if (e.ns == HtmlNamespace::Html || (e.nFlags & eHtmlIntegration))
        return true;
    if ((e.nFlags & eTextIntegration) && name != N::Mglyph && name != N::Malignmark)
        return true;
    return (e.nFlags & eAnnotationXml) && name == N::Svg;
}

HtmlElementStart HtmlOpenElements::OnStartTag(const HtmlTag& tag)
{
    const N name = HtmlNameOf(tag.sName);
    if (TakenAsHtml(name))
        return HtmlStart(tag, name);
    if ((FlagsOf(name) & kBreakout)
        || (name == N::Font && (tag.Find("color") || tag.Find("face") || tag.Find("size")))) {
        while (!mStack.empty() && mStack.back().ns != HtmlNamespace::Html
               && !(mStack.back().nFlags & (eHtmlIntegration | eTextIntegration)))
            Pop();
        return HtmlStart(tag, name);
    }
    // An element of the current node's namespace.
    const HtmlNamespace ns = mStack.back().ns;
    if (!tag.bSelfClosing) {
        uint16_t nExtra = 0;
        if (ns == HtmlNamespace::MathMl && name == N::AnnotationXml)
            if (const HtmlAttribute* a = tag.Find("encoding"); a
                && (EqualsIgnoringCase(a->sValue, "text/html")
                    || EqualsIgnoringCase(a->sValue, "application/xhtml+xml")))
                nExtra = eHtmlIntegration;
        Push(name, ns, tag.sName, nExtra);
    }
    return { ns, name, HtmlState::Data };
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
        if (!InTableScope({ N::Table }))
            return Outcome::Done;
        PopUntil({ N::Table });
        return Outcome::Again;
    }
}

HtmlElementStart HtmlOpenElements::HtmlStart(const HtmlTag& tag, N name)
{
    if (name == N::Image)
        name = N::Img;
    HtmlElementStart start { HtmlNamespace::Html, name, HtmlState::Data };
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
    const auto push = [&] { Push(name, HtmlNamespace::Html, tag.sName); };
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
        if (!tag.bSelfClosing)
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
        if (!mStack.empty() && mStack.back().ns == HtmlNamespace::Html
            && Among(mStack.back().name, kHeadings))
            Pop();
        push();
        return start;
    case N::Li:
        CloseListItem({ N::Li });
        CloseP();
        push();
        return start;
    case N::Dd:
    case N::Dt:
        CloseListItem({ N::Dd, N::Dt });
        CloseP();
        push();
        return start;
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
        Push(name, HtmlNamespace::Html, {}, mTemplates == 0 ? eTheForm : 0);
        if (mTemplates == 0)
            mFormPointer = true;
        return start;
    }
    case N::Button:
        if (InScope(N::Button))
            PopUntil({ N::Button });
        push();
        return start;
    case N::A:
        if (!mStack.empty() && (mStack.back().nFlags & eOpenA))
            FormattingEnd(N::A);
        push();
        return start;
    case N::Nobr:
        if (InScope(N::Nobr))
            FormattingEnd(N::Nobr);
        push();
        return start;
    case N::Select:
        if (InScope(N::Select)) {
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
        if (InScope(N::Ruby))
            GenerateImpliedEndTags();
        push();
        return start;
    case N::Rp:
    case N::Rt:
        if (InScope(N::Ruby))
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

void HtmlOpenElements::OnEndTag(const HtmlTag& tag)
{
    const N name = HtmlNameOf(tag.sName);
    if (!InForeignContent()) {
        HtmlEnd(name, tag.sName);
        return;
    }
    if (name == N::Br || name == N::P) {
        while (!mStack.empty() && mStack.back().ns != HtmlNamespace::Html
               && !(mStack.back().nFlags & (eHtmlIntegration | eTextIntegration)))
            Pop();
        HtmlEnd(name, tag.sName);
        return;
    }
    // The nearest foreign element of the name closes, up to the first HTML element.
    for (size_t i = mStack.size(); i-- > 0;) {
        const Element& e = mStack[i];
        if (e.ns == HtmlNamespace::Html)
            break;
        if (e.name == name && (name != N::Other || e.sOther == tag.sName)) {
            PopTo(i);
            return;
        }
    }
    HtmlEnd(name, tag.sName);
}

void HtmlOpenElements::HtmlEnd(N name, std::string_view sName)
{
    for (;;) {
        switch (Mode()) {
        case TableMode::Cell:
            if (name == N::Td || name == N::Th) {
                if (InTableScope({ name }))
                    PopUntil({ name });
                return;
            }
            if (Among(name, { N::Body, N::Caption, N::Col, N::Colgroup, N::Html }))
                return;
            if (Among(name, { N::Table, N::Tbody, N::Tfoot, N::Thead, N::Tr })) {
                if (!InTableScope({ name }))
                    return;
                PopUntil({ N::Td, N::Th });
                continue;
            }
            break;
        case TableMode::Row:
            if (name == N::Tr || name == N::Table
                || Among(name, { N::Tbody, N::Tfoot, N::Thead })) {
                // The row closes: at its own end tag, or before the table's or its group's.
                if (!InTableScope({ N::Tr }) || !InTableScope({ name }))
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
                if (InTableScope({ name })) {
                    ClearBackTo({ N::Tbody, N::Tfoot, N::Thead });
                    Pop();
                }
                return;
            }
            if (name == N::Table) {
                if (!InTableScope({ N::Tbody, N::Tfoot, N::Thead }))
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
                if (InTableScope({ N::Table }))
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
                if (!InTableScope({ N::Caption }))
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
        if (InScope({ N::Li }, eScope | eListScope))
            PopUntil({ N::Li });
        return;
    case N::Dd:
    case N::Dt:
        if (InScope(name))
            PopUntil({ name });
        return;
    case N::H1:
    case N::H2:
    case N::H3:
    case N::H4:
    case N::H5:
    case N::H6:
        if (InScope(kHeadings, eScope))
            PopUntil(kHeadings);
        return;
    default:
        break;
    }
    const uint16_t nName = FlagsOf(name);
    if (nName & kBlockEnd) {
        if (InScope(name))
            PopUntil({ name });
    } else if (nName & kFormatting) {
        FormattingEnd(name);
    } else {
        AnyOtherEnd(name, sName);
    }
}

// The form pointer's form closes where it is, and what was open above it stays open.
void HtmlOpenElements::FormEnd()
{
    if (mTemplates > 0) {
        if (InScope(N::Form))
            PopUntil({ N::Form });
        return;
    }
    if (!mFormPointer)
        return;
    mFormPointer = false;
    bool bInScope = true;
    for (size_t i = mStack.size(); i-- > 0;) {
        Element& e = mStack[i];
        if (e.nFlags & eTheForm) {
            e.nFlags &= ~eTheForm;
            if (bInScope) {
                GenerateImpliedEndTags();
                Erase(i);
            }
            return;
        }
        if (e.nFlags & eScope)
            bInScope = false;
    }
}

// An end tag of a formatting element, or a start tag of a or nobr with one open: the nearest
// in scope closes with all above it, or, when a special element lies above it, the elements
// above the last special one close and the formatting element is taken out from under them.
void HtmlOpenElements::FormattingEnd(N name)
{
    size_t i = mStack.size();
    while (i-- > 0) {
        const Element& e = mStack[i];
        if (e.ns == HtmlNamespace::Html && e.name == name)
            break;
        if (e.nFlags & eScope)
            return;
    }
    if (i == static_cast<size_t>(-1))
        return;
    const bool bSpecialAbove
        = std::any_of(mStack.begin() + static_cast<std::ptrdiff_t>(i) + 1, mStack.end(),
                      [](const Element& e) { return (e.nFlags & eSpecial) != 0; });
    if (!bSpecialAbove) {
        PopTo(i);
        return;
    }
    while (!(mStack.back().nFlags & eSpecial))
        Pop();
    Erase(i);
}

// Any other end tag closes the nearest HTML element of its name, unless a special element
// comes first.
void HtmlOpenElements::AnyOtherEnd(N name, std::string_view sName)
{
    for (size_t i = mStack.size(); i-- > 0;) {
        const Element& e = mStack[i];
        if (e.ns == HtmlNamespace::Html && e.name == name
            && (name != N::Other || e.sOther == sName)) {
            PopTo(i);
            return;
        }
        if (e.nFlags & eSpecial)
            return;
    }
}

} // namespace text
