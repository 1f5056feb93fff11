#pragma once
// HTML's tokenizer: a page's bytes in, its tokens (tags, comments, doctypes, text) out to a
// sink, with the states of the HTML standard's tokenization rules: markup, attribute values
// quoted and unquoted, comments and bogus comments, doctypes, the raw text of script and style,
// the RCDATA of title and textarea, character references decoded with the full table of named
// references. Tag and attribute names are lowered (ASCII); of two attributes with one name the
// first wins. Parse errors are not reported: the tokens are what a browser would build. An
// attribute value that stands in the input as written is a view of the input (valid while the
// input is); a tag's name also comes as its number (text/HtmlNames.h).
//
// The input is bytes. Bytes from 0x80 up are passed through as they are, so a UTF-8 page gives
// UTF-8 tokens; a decoded character reference is written in UTF-8. Input preprocessing (CR LF
// and CR to LF) is the caller's: a CR is taken as white space wherever white space ends a
// part, and kept elsewhere. Positions are byte offsets into the input.
//
// The tokenizer does not switch states by itself after a start tag, nor read CDATA sections
// unless told; a sink that builds a document does both (script data after <script>, see
// SwitchForStartTag, AllowCdata and text/HtmlOpenElements.h). Time and memory are linear
// in the input: text up to the next "<" (or "&" when text is wanted) is passed over by a
// vector scan.

#include "text/HtmlNames.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace text {

enum class HtmlState { Data, Rcdata, Rawtext, ScriptData, Plaintext, CdataSection };

// An attribute's value is a view: of the input itself while it stands there as it is
// (bVerbatim), else of the attribute's own decoded text; copies and moves keep it so.
struct HtmlAttribute
{
    std::string sName;
    std::string_view sValue; // character references decoded
    size_t nValueBegin = 0; // offset of the value's first byte (after a quote), or of the name
    bool bVerbatim = true; // the value's bytes stand in the input as they are, from nValueBegin
    std::string sDecoded; // the value when it is not verbatim

    HtmlAttribute() = default;
    HtmlAttribute(const HtmlAttribute& other) { *this = other; }
    HtmlAttribute(HtmlAttribute&& other) noexcept { *this = std::move(other); }
    HtmlAttribute& operator=(const HtmlAttribute& other)
    {
        sName = other.sName;
        sDecoded = other.sDecoded;
        Take(other);
        return *this;
    }
    HtmlAttribute& operator=(HtmlAttribute&& other) noexcept
    {
        sName = std::move(other.sName);
        sDecoded = std::move(other.sDecoded);
        Take(other);
        return *this;
    }

private:
    void Take(const HtmlAttribute& other)
    {
        nValueBegin = other.nValueBegin;
        bVerbatim = other.bVerbatim;
        sValue = bVerbatim ? other.sValue : std::string_view(sDecoded);
    }
};

struct HtmlTag
{
    std::string sName;
    HtmlName name = HtmlName::Other; // the number of sName
    std::vector<HtmlAttribute> attributes; // in the order written, duplicates left out
    bool bSelfClosing = false;
    size_t nBegin = 0; // offset of the "<"
    size_t nEnd = 0; // offset just past the ">"

    // The attribute's value, or nullptr when the tag has none of that (lower-case) name.
    const HtmlAttribute* Find(std::string_view sName) const;
};

struct HtmlDoctype
{
    std::string sName;
    std::string sPublicId;
    std::string sSystemId;
    bool bHasName = false;
    bool bHasPublicId = false;
    bool bHasSystemId = false;
    bool bForceQuirks = false;
};

class HtmlTokenizer;

class HtmlTokenSink
{
public:
    virtual ~HtmlTokenSink() = default;
    virtual void OnStartTag(HtmlTokenizer&, const HtmlTag&) { }
    virtual void OnEndTag(HtmlTokenizer&, const HtmlTag&) { }
    virtual void OnComment(HtmlTokenizer&, std::string_view) { }
    virtual void OnDoctype(HtmlTokenizer&, const HtmlDoctype&) { }
    // Text between other tokens (only when asked for; see the constructor), adjacent pieces
    // possibly given apart.
    virtual void OnText(HtmlTokenizer&, std::string_view) { }
};

class HtmlTokenizer
{
public:
    // bWantText: whether the sink wants text (and the character references in it decoded);
    // without it, text costs only the scan for the next "<".
    HtmlTokenizer(std::string_view sInput, HtmlTokenSink& sink, bool bWantText);

    // Called before Run or from the sink, for the next character on.
    void SetState(HtmlState state) { mState = Start(state); }
    // The name of the last start tag, that an end tag in RCDATA, RAWTEXT or script data must
    // match to end it ("" for none yet).
    void SetLastStartTag(std::string_view sName) { mLastStartTag = sName; }

    // Whether "<![CDATA[" opens a CDATA section, as in foreign content, or a bogus comment, as
    // in HTML content (the default). A document's tree builder tells, after each tag.
    void AllowCdata(bool bAllow) { mCdataAllowed = bAllow; }

    // Which attributes a tag keeps: only those whose (lower-case) name wanted accepts, so that
    // a tag of any number of other attributes costs no memory for them; nullptr (the default)
    // keeps all. Of two attributes with one name the first still wins.
    using AttributeFilter = bool (*)(std::string_view sName);
    void KeepAttributes(AttributeFilter wanted) { mWanted = wanted; }

    // What a document's tree builder does in HTML content after the start tag: script data
    // after script, RAWTEXT after style, xmp, iframe, noembed and noframes, RCDATA after title
    // and textarea, PLAINTEXT after plaintext.
    void SwitchForStartTag(const HtmlTag& tag);

    // Tokenizes the whole input.
    void Run();

    // The plain twin of the vector scan: the first offset from nFrom on whose byte is a or b
    // (or the input's size). Public for tests that compare both.
    static size_t FindEitherPlain(std::string_view s, size_t nFrom, char a, char b);
    static size_t FindEither(std::string_view s, size_t nFrom, char a, char b);
    // The same for three bytes (an attribute value's quote, "&" and NUL).
    static size_t FindAnyPlain(std::string_view s, size_t nFrom, char a, char b, char c);
    static size_t FindAny(std::string_view s, size_t nFrom, char a, char b, char c);

    enum class State;

private:
    static State Start(HtmlState state);

    int Next();
    void Reconsume() { --mPos; }
    bool LookAheadCaseless(std::string_view sWord) const;
    void EmitText(std::string_view s);
    void EmitChar(char c);
    void FlushText();
    void EmitTag();
    void EmitComment();
    void EmitDoctype();
    void StartTag(bool bEnd);
    void StartAttribute();
    void BeginValue(size_t nAt);
    // The value's bytes from nFrom to nTo of the input, as they stand.
    void ValueVerbatim(size_t nFrom, size_t nTo);
    // Text that stands for other bytes of the input (a character reference decoded, U+FFFD).
    void ValueDecoded(std::string_view s);
    void FinishAttribute();
    bool IsAppropriateEndTag() const;
    // Text of a character reference for the return state: the input's bytes from nFrom to nTo
    // as they stand, or text that stands for them.
    void AppendToReturn(size_t nFrom, size_t nTo);
    void AppendDecodedToReturn(std::string_view s);
    static bool InAttributeValue(State state);
    void CharacterReference();
    void FlushBuffered(); // "</" and the temporary buffer, as text

    std::string_view mIn;
    HtmlTokenSink& mSink;
    const bool mWantText;
    size_t mPos = 0;
    State mState;
    State mReturnState;
    std::string mText;
    std::string mLastStartTag;
    std::string mBuffer; // the temporary buffer
    HtmlTag mTag;
    bool mEndTag = false;
    size_t mNameBegin = 0; // of the tag's name in the input
    bool mNameVerbatim = true; // the tag's name stands from mNameBegin in the input as it is
    bool mCdataAllowed = false;
    std::unordered_set<std::string> mNames; // of a tag's attributes, once it has many
    HtmlAttribute mAttribute;
    size_t mValueEnd = 0; // while mAttribute is verbatim: the end of its value in the input
    bool mInAttribute = false;
    AttributeFilter mWanted = nullptr;
    std::string mComment;
    HtmlDoctype mDoctype;
};

// The UTF-8 of the characters a named character reference stands for: the longest name of the
// table that sText begins with (sText after the "&"), its length in nLength; empty when none.
std::string_view MatchNamedReference(std::string_view sText, size_t& nLength);

} // namespace text
