#pragma once
// The part of HTML's tree builder that decides how the tokenizer goes on and where foreign
// content lies: the stack of open elements with their namespaces, fed every start and end tag.
// It tells the tokenizer which state follows a start tag (RCDATA after title and textarea,
// RAWTEXT after style, xmp, iframe, noembed and noframes, script data after script, PLAINTEXT
// after plaintext, all only in HTML content; noscript is markup, as with scripting off),
// whether "<![CDATA[" opens a CDATA section (only when the current node is not an HTML
// element), and the reader the namespace of each element.
//
// What it follows of the tree builder: svg and math start foreign content; a start tag there makes
// an element of the current node's namespace, but the breakout tags (b, big, blockquote, body, br,
// center, code, dd, div, dl, dt, em, embed, h1-h6, head, hr, i, img, li, listing, menu, meta, nobr,
// ol, p, pre, ruby, s, small, span, strong, strike, sub, sup, table, tt, u, ul, var; font with
// color, face or size) and the end tags br and p close it first; start tags in an HTML integration
// point (SVG foreignObject, desc and title; MathML annotation-xml whose encoding is text/html or
// application/xhtml+xml) and in a MathML text integration point (mi, mo, mn, ms and mtext; not
// mglyph and malignmark there) are HTML's, as is svg in annotation-xml. An end tag in foreign
// content closes the nearest foreign element of its name, else goes on to HTML's rules. HTML's
// rules are those of the body and of tables: a block's start tag closing an open p, li, dd and dt
// closing their like, headings, buttons, a and nobr, option, ruby text, select (as in the current
// rules, without a mode of its own); end tags in the scopes they look through, an end tag no
// element matches ignored at the first special element; the form pointer (a form's end tag takes
// the form out of the stack, leaving what lies above it open); cells, rows, row groups, captions
// and column groups closing one another, and clearing back to the table, as the table modes do;
// void elements, image read as img. Left out, since they do not change a namespace or a state in
// practice: the list of active formatting elements (a formatting element an end tag closes past a
// special element is only taken out, what lies above that element's last special one closing;
// nothing is reopened), the head (its elements are pushed and popped like any), frameset, quirks
// mode and template's own modes.
//
// Memory is bounded by fixed numbers, never by how deep a page nests: at most kMaxOpen (192)
// elements are kept, the innermost; when a page nests deeper, the outermost half is forgotten,
// and what is forgotten stands for the document's root from then on: no end tag reaches past
// it. An element costs 16 bytes, and its name only when it is none of HtmlName's (kept once
// for all the open elements of that name, at most kMaxOpen names). Made for a page (the page
// reader's way), the builder only logs where each tag lies, 8 bytes a tag, until the first svg
// or math start tag or 2^18 tags (2 MiB), and then takes the logged tags at once, their names
// read again from the page: in HTML content no answer depends on what is open, so a page
// without foreign content costs next to nothing.
//
// Time: no token makes the builder look down the stack. Each element knows the nearest
// element below it (or itself) that ends each kind of search (a special element, a scope's
// boundary, an HTML element), and the open elements of each name are linked, the innermost at
// hand; so whether an end tag reaches an element of its name is one comparison, and what
// closes is popped. Only forgetting and taking a form out from under other elements rebuild
// what lies above, once for each element pushed.

#include "text/HtmlNames.h"
#include "text/HtmlTokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace text {

enum class HtmlNamespace : unsigned char { Html, Svg, MathMl };

// What a start tag makes.
struct HtmlElementStart
{
    HtmlNamespace ns = HtmlNamespace::Html; // of the element (or of the one it would have made,
                                            // for a tag the builder ignores)
    HtmlState next = HtmlState::Data; // the tokenizer's state after the tag
};

class HtmlOpenElements
{
public:
    static constexpr size_t kMaxOpen = 192; // at most 255: indices are bytes

    // Keeps the open elements from the first tag on.
    HtmlOpenElements();
    // For the tags of sPage, from its start: keeps nothing but where each tag lies until the
    // first svg or math start tag, since in HTML content no answer depends on what is open; at
    // that tag, takes the tags so far, to know what is open there.
    explicit HtmlOpenElements(std::string_view sPage);
    HtmlOpenElements(const HtmlOpenElements&) = delete; // holds iterators into itself
    HtmlOpenElements& operator=(const HtmlOpenElements&) = delete;

    // Whether the open elements read an attribute of this (lower-case) name from start tags:
    // a tokenizer that keeps only some attributes (HtmlTokenizer::KeepAttributes) keeps these.
    static bool ReadsAttribute(std::string_view sName)
    {
        return sName == "color" || sName == "face" || sName == "size" || sName == "encoding";
    }

    HtmlElementStart OnStartTag(const HtmlTag& tag)
    {
        if (mDormant && mLog.size() < kMaxLog) {
            if (tag.name != HtmlName::Svg && tag.name != HtmlName::Math) {
                mLog.push_back(static_cast<uint64_t>(tag.nBegin) << 1);
                return { HtmlNamespace::Html, StateInHtml(tag.name) };
            }
        }
        return StartTag(tag);
    }
    void OnEndTag(const HtmlTag& tag)
    {
        if (mDormant && mLog.size() < kMaxLog)
            mLog.push_back(static_cast<uint64_t>(tag.nBegin) << 1 | 1);
        else
            EndTag(tag);
    }

    // Whether the current node is not an HTML element: where "<![CDATA[" opens a CDATA section.
    bool InForeignContent() const { return mCount != 0 && Top().ns != HtmlNamespace::Html; }

    // How many open elements are kept (the document's root, html, not among them).
    size_t Kept() const { return mCount; }

    // The insertion mode the table rules give, from the open elements (Body outside tables).
    enum class TableMode : unsigned char {
        Body,
        Table,
        RowGroup,
        Row,
        Cell,
        Caption,
        ColumnGroup,
        Template
    };

    // The kinds of element that end a search down the stack.
    enum Kind : unsigned char {
        kSpecial, // the special category
        kSpecialButAdp, // the same but HTML's address, div and p (the search of li, dd and dt)
        kScope, // the boundaries of the default scope
        kListScope,
        kButtonScope,
        kTableScope,
        kHtml, // any HTML element (the search of an end tag in foreign content)
        kKinds
    };

private:
    static constexpr uint8_t kNone = 0xFF; // no index

    struct Element
    {
        HtmlName name;
        HtmlNamespace ns;
        TableMode mode; // the one in force inside it
        uint8_t nOther; // the number of its name, when it is Other
        uint16_t nFlags;
        uint8_t nBelow; // the next open element of the same name and kind (HTML or foreign)
        uint8_t nAbove; // below and above it, or kNone
        uint64_t nNearest; // byte k: the index of the nearest element at or below this one of
                           // Kind k, or kNone
    };

    HtmlElementStart StartTag(const HtmlTag& tag);
    void EndTag(const HtmlTag& tag);
    void EndName(HtmlName name, std::string_view sName);
    void Start();
    void Wake();
    // What the tokenizer does after a start tag in HTML content, by the name alone.
    static HtmlState StateInHtml(HtmlName name);
    bool TakenAsHtml(HtmlName name) const;
    HtmlElementStart HtmlStart(HtmlName name, std::string_view sName, bool bSelfClosing);
    // The rest of HtmlStart.
    HtmlElementStart SpecialStart(HtmlName name, std::string_view sName, bool bSelfClosing);
    enum class Outcome { Done, Again, InBody };
    Outcome TableStart(HtmlName name);
    void HtmlEnd(HtmlName name, std::string_view sName);
    void BodyEnd(HtmlName name, std::string_view sName);
    void FormEnd();
    void FormattingEnd(HtmlName name);

    void Push(HtmlName name, HtmlNamespace ns, std::string_view sName, uint16_t nExtra = 0);
    void PushNumbered(HtmlName name, HtmlNamespace ns, uint8_t nOther, uint16_t nExtra);
    void Pop();
    void PopTo(int nIndex); // pops the element at nIndex and all above it
    void Hide(int nIndex); // takes an element out from under others, in place
    void Erase(int nIndex); // takes an element out, those above it moving down
    void Forget(size_t nCount); // the outermost nCount
    // Pops the elements from nFrom on and pushes them again, but the one at nLeftOut and the
    // hidden ones.
    void Repush(size_t nFrom, int nLeftOut);
    // The innermost open element of the element's name and kind (HTML or foreign).
    uint8_t& InnermostSlot(const Element& e)
    {
        const size_t nSlot
            = e.name == HtmlName::Other ? kNames + e.nOther : static_cast<size_t>(e.name);
        return mInnermost[e.ns == HtmlNamespace::Html ? 0 : 1][nSlot];
    }
    void Untrack(const Element& e, size_t nIndex); // what Pop does for a tracked element
    void MarkForm();
    uint8_t OtherNumber(std::string_view sName) const; // kNone for a name not numbered
    uint8_t NumberOther(std::string_view sName); // for one more open element of the name
    void ReleaseOther(uint8_t nOther); // for one less
    std::string_view OtherName(uint8_t nOther) const { return mOtherAt[nOther]->first; }

    // The index of the innermost open element of one of the names, or -1.
    int Innermost(std::initializer_list<HtmlName> names) const;
    int InnermostOfName(bool bHtml, HtmlName name, std::string_view sName) const;
    // Whether the element at nIndex (-1 for none) lies at or above the nearest one of a kind.
    bool Reaches(int nIndex, Kind kind) const;
    bool InScope(std::initializer_list<HtmlName> names, Kind kind = kScope) const
    {
        return Reaches(Innermost(names), kind);
    }
    void PopUntil(std::initializer_list<HtmlName> names) { PopTo(Innermost(names)); }
    void CloseP();
    void GenerateImpliedEndTags(HtmlName except = HtmlName::Other);
    void ClearBackTo(std::initializer_list<HtmlName> names);
    bool IsCurrent(HtmlName name) const;
    TableMode Mode() const { return mCount == 0 ? TableMode::Body : Top().mode; }
    uint8_t Nearest(Kind kind) const { return static_cast<uint8_t>(Top().nNearest >> (8 * kind)); }
    const Element& Top() const { return mElements[mCount - 1]; }

    std::array<Element, kMaxOpen> mElements; // the innermost last, mCount of them
    size_t mCount = 0;
    // The innermost open element of each name, HTML's [0] and foreign [1]: of HtmlName's, then
    // of the numbered others.
    static constexpr size_t kNames = static_cast<size_t>(HtmlName::Count);
    std::array<std::array<uint8_t, kNames + kMaxOpen>, 2> mInnermost;
    // The names that are not HtmlName's of the open elements, each with a number (for the
    // arrays here) while any element of the name is open, and after that until the number is
    // needed for another name.
    std::map<std::string, uint8_t, std::less<>> mOtherNumbers;
    std::array<std::map<std::string, uint8_t, std::less<>>::iterator, kMaxOpen> mOtherAt;
    std::array<uint16_t, kMaxOpen> mOtherUses; // open elements of each number
    size_t mNumbered = 0; // numbers given out
    std::array<uint64_t, (kMaxOpen + 63) / 64> mIdle; // the numbers given out that no open
                                                      // element bears
    size_t mTemplates = 0; // HTML template elements kept
    bool mFormPointer = false; // the form element pointer is set
    uint8_t mForm = kNone; // the index of its form, while that is open
    std::string_view mPage; // the tags' page, while nothing is kept
    bool mDormant = false;
    static constexpr size_t kMaxLog = size_t { 1 } << 18; // tags logged at most
    std::vector<uint64_t> mLog; // while nothing is kept, the tags: each one's offset << 1, | 1
                                // for an end tag
};

} // namespace text
