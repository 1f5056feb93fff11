#pragma once
// The part of HTML's tree builder that decides how the tokenizer goes on and where foreign
// content lies: the stack of open elements with their namespaces, fed every start and end tag.
// It tells the tokenizer which state follows a start tag (RCDATA after title and textarea,
// RAWTEXT after style, xmp, iframe, noembed and noframes, script data after script, PLAINTEXT
// after plaintext, all only in HTML content; noscript is markup, as with scripting off),
// whether "<![CDATA[" opens a CDATA section (only when the current node is not an HTML
// element), and the reader the namespace of each element.
//
// What it follows of the tree builder: svg and math start foreign content; a start tag there
// makes an element of the current node's namespace, but the breakout tags (b, big, blockquote,
// body, br, center, code, dd, div, dl, dt, em, embed, h1-h6, head, hr, i, img, li, listing,
// menu, meta, nobr, ol, p, pre, ruby, s, small, span, strong, strike, sub, sup, table, tt, u,
// ul, var; font with color, face or size) and the end tags br and p close it first; start tags
// in an HTML integration point (SVG foreignObject, desc and title; MathML annotation-xml whose
// encoding is text/html or application/xhtml+xml) and in a MathML text integration point (mi,
// mo, mn, ms and mtext; not mglyph and malignmark there) are HTML's, as is svg in annotation-xml.
// An end tag in foreign content closes the nearest foreign element of its name, else goes on
// to HTML's rules. HTML's rules are those of the body and of tables: the p a block start tag
// closes, li, dd and dt closing their like, headings, buttons, a and nobr, option, ruby text;
// end tags in the scopes they look through, an end tag no element matches ignored at the
// first special element; the form pointer (a form's end tag takes the form out of the stack,
// leaving what lies above it open); cells, rows, row groups, captions and column groups
// closing one another, and clearing back to the table, as the table modes do; void elements,
// image read as img. Left out, since they do not change a namespace or a state in practice:
// the list of active formatting elements (a formatting element an end tag closes past a
// special element is only taken out; nothing is reopened), the head (its elements are pushed
// and popped like any), frameset, quirks mode and template's own modes.
//
// Memory is bounded by a fixed number of elements: at most kMaxOpen are kept, the innermost;
// when a page nests deeper, the outermost quarter is forgotten, and what is forgotten stands
// for the document's root from then on: no end tag reaches past it. Each element costs a few
// bytes, and its name only when it is none of HtmlName's. Every token costs at most one pass
// over the kept elements.

#include "text/HtmlNames.h"
#include "text/HtmlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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
    HtmlName name = HtmlName::Other; // img for HTML's image
    HtmlState next = HtmlState::Data; // the tokenizer's state after the tag
};

class HtmlOpenElements
{
public:
    static constexpr size_t kMaxOpen = 128;

    HtmlElementStart OnStartTag(const HtmlTag& tag);
    void OnEndTag(const HtmlTag& tag);

    // Whether the current node is not an HTML element: where "<![CDATA[" opens a CDATA section.
    bool InForeignContent() const
    {
        return !mStack.empty() && mStack.back().ns != HtmlNamespace::Html;
    }

    // How many open elements are kept (the document's root, html, not among them).
    size_t Kept() const { return mStack.size(); }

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

private:
    struct Element
    {
        HtmlName name = HtmlName::Other;
        HtmlNamespace ns = HtmlNamespace::Html;
        TableMode mode = TableMode::Body; // the one in force inside it
        uint16_t nFlags = 0;
        std::string sOther; // the name, when it is Other
    };

    bool TakenAsHtml(HtmlName name) const;
    HtmlElementStart HtmlStart(const HtmlTag& tag, HtmlName name);
    enum class Outcome { Done, Again, InBody };
    Outcome TableStart(HtmlName name);
    void HtmlEnd(HtmlName name, std::string_view sName);
    void BodyEnd(HtmlName name, std::string_view sName);
    void FormEnd();
    void FormattingEnd(HtmlName name);
    void AnyOtherEnd(HtmlName name, std::string_view sName);

    static void Derive(Element& e, const Element* below);
    void Rederive(size_t nFrom);
    void Push(HtmlName name, HtmlNamespace ns, std::string_view sName, uint16_t nExtra = 0);
    void Pop();
    void PopTo(size_t nIndex); // pops the element at nIndex and all above it
    void Erase(size_t nIndex);
    void Forget(size_t nCount); // the outermost nCount
    // Pops up to and including the nearest HTML element of one of the names.
    void PopUntil(std::initializer_list<HtmlName> names);
    void CloseP();
    void CloseListItem(std::initializer_list<HtmlName> names);
    void GenerateImpliedEndTags(HtmlName except = HtmlName::Other);
    void ClearBackTo(std::initializer_list<HtmlName> names);

    bool IsCurrent(HtmlName name) const;
    bool InScope(std::initializer_list<HtmlName> names, uint16_t nBoundary) const;
    bool InScope(HtmlName name) const;
    bool InTableScope(std::initializer_list<HtmlName> names) const;
    TableMode Mode() const { return mStack.empty() ? TableMode::Body : mStack.back().mode; }

    std::vector<Element> mStack; // the innermost last
    size_t mTemplates = 0; // HTML template elements kept
    bool mFormPointer = false; // the form element pointer is set (its form, if still open, is
                               // flagged)
};

} // namespace text
