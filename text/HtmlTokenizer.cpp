/*
 * Splits a string of HTML into start tags, end tags, text, comments and doctypes, and hands each
 * to a sink once it is complete. Run is a state machine over the byte cursor mPos, modelled on the
 * HTML standard's tokenizer, that takes long runs of plain bytes in bulk. Text gathers in mText
 * and is flushed just before the next tag, comment or doctype and at the end of input, which keeps
 * the order of the page. A tag grows in mTag, its current attribute in mAttribute. The state is
 * set to Data before a tag goes out, so that the sink can choose another one while handling it.
 */
#include "text/HtmlTokenizer.h"

#include "text/AsciiBytes.h"
#include "text/Utf8Encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

namespace {

// One entry of the table of named character references. The name is without its "&" but with its
// ";" where it has one, as the lookup passes the semicolon as part of the key.
struct NamedReference
{
    const char* sName;
    const char* sValue;
};

// MatchNamedReference searches this by bisection, so the included entries must be sorted by name
// in byte order; an entry out of place could not be found.
constexpr NamedReference kNamedReferences[] = {
#include "text/HtmlEntities.inc"
};

// Next returns bytes as 0 to 255, so -1 cannot be mistaken for input; a NUL byte in the page is 0
// and is handled apart from the end.
constexpr int kEof = -1;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Like the helpers below, takes an int so that the result of Next can be passed as it is: kEof
// lies in none of the ranges. Bytes above 127 are not letters here, whatever the locale.
bool IsUpper(int c)
{
    return c >= 'A' && c <= 'Z';
}

bool IsAlpha(int c)
{
    return IsUpper(c) || (c >= 'a' && c <= 'z');
}

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool IsAlnum(int c)
{
    return IsAlpha(c) || IsDigit(c);
}

// What the bytes of a tag or attribute name are: those that end its run (white space, "/",
// ">", "=" and NUL), and the upper-case letters that are lowered; and those that end the run of
// an unquoted attribute value (white space, "&", ">" and NUL).
constexpr unsigned char kEndsName = 1, kUpperByte = 2, kEndsUnquoted = 4;
// Built at compile time, with the bits combined per byte: "/" has 1, "&" has 4, ">" has 1 and 4,
// which makes 5, and "A" has 2. As "/" does not end an unquoted value, <a href=x/> has the value
// "x/" and is not self-closing.
constexpr std::array<unsigned char, 256> kNameBytes = [] {
    std::array<unsigned char, 256> classes {};
    // The length is given because the list ends in a NUL, which a string_view made from the bare
    // literal would leave out.
    for (const char c : std::string_view("\t\n\f\r /=>\0", 9))
        classes[static_cast<unsigned char>(c)] |= kEndsName;
    for (const char c : std::string_view("\t\n\f\r &>\0", 8))
        classes[static_cast<unsigned char>(c)] |= kEndsUnquoted;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] |= kUpperByte;
    return classes;
}();

char Lower(int c)
{
    return LowerAscii(static_cast<char>(c));
}

// What a numeric character reference stands for: nothing, surrogates and numbers past Unicode
// give U+FFFD; the C1 controls that Windows-1252 uses for printable characters give those.
uint32_t NumericReferenceValue(uint32_t n)
{
    // Indexed by the number less 0x80: "&#128;" takes entry 0 and gives 0x20AC, the euro sign.
    // Entries such as 0x81 that map to themselves have no printable counterpart.
    static constexpr uint16_t kC1[32]
        = { 0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
            0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
            0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178 };
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
        return 0xFFFD;
    if (n >= 0x80 && n <= 0x9F)
        return kC1[n - 0x80];
    return n;
}

} // namespace

// The states carry the names of the HTML standard's. Those it has for character references are
// missing, since CharacterReference reads a whole reference in one call and leaves the state as it
// was.
enum class HtmlTokenizer::State {
    Data,
    Rcdata,
    Rawtext,
    ScriptData,
    Plaintext,
    TagOpen,
    EndTagOpen,
    TagName,
    // The LessThan, EndTagOpen and EndTagName states of the raw kinds of text hold back a possible
    // end tag. Unless it turns out to close the element, what was held back is put into the text
    // again.
    RcdataLessThan,
    RcdataEndTagOpen,
    RcdataEndTagName,
    RawtextLessThan,
    RawtextEndTagOpen,
    RawtextEndTagName,
    ScriptLessThan,
    ScriptEndTagOpen,
    ScriptEndTagName,
    ScriptEscapeStart,
    ScriptEscapeStartDash,
    ScriptEscaped,
    ScriptEscapedDash,
    ScriptEscapedDashDash,
    ScriptEscapedLessThan,
    ScriptEscapedEndTagOpen,
    ScriptEscapedEndTagName,
    // A "<script" inside "<!--" within a script leads to the double escaped states, in which the
    // next "</script>" is text and ends just this inner level.
    ScriptDoubleEscapeStart,
    ScriptDoubleEscaped,
    ScriptDoubleEscapedDash,
    ScriptDoubleEscapedDashDash,
    ScriptDoubleEscapedLessThan,
    ScriptDoubleEscapeEnd,
    BeforeAttributeName,
    AttributeName,
    AfterAttributeName,
    BeforeAttributeValue,
    AttributeValueDouble,
    AttributeValueSingle,
    AttributeValueUnquoted,
    AfterAttributeValueQuoted,
    SelfClosingStartTag,
    BogusComment,
    MarkupDeclarationOpen,
    CommentStart,
    CommentStartDash,
    Comment,
    CommentLessThan,
    CommentLessThanBang,
    CommentLessThanBangDash,
    CommentLessThanBangDashDash,
    CommentEndDash,
    CommentEnd,
    CommentEndBang,
    Doctype,
    BeforeDoctypeName,
    DoctypeName,
    AfterDoctypeName,
    AfterDoctypePublicKeyword,
    BeforeDoctypePublicId,
    DoctypePublicIdDouble,
    DoctypePublicIdSingle,
    AfterDoctypePublicId,
    BetweenDoctypeIds,
    AfterDoctypeSystemKeyword,
    BeforeDoctypeSystemId,
    DoctypeSystemIdDouble,
    DoctypeSystemIdSingle,
    AfterDoctypeSystemId,
    BogusDoctype,
    CdataSection,
    // CdataBracket stands for one "]" seen and not yet written, CdataEnd for two.
    CdataBracket,
    CdataEnd,
};

// Tells where a character reference's result belongs: to the current attribute's value or to the
// page's text. Callers pass mReturnState, the state in which the "&" was met.
bool HtmlTokenizer::InAttributeValue(State state)
{
    return state == State::AttributeValueDouble || state == State::AttributeValueSingle
        || state == State::AttributeValueUnquoted;
}

// Compares bytes exactly. Names are lowered as they are read, so sWanted has to be in lower case
// to match. The result points into attributes and is good as long as that vector is unchanged;
// null means no such attribute was kept.
const HtmlAttribute* HtmlTag::Find(std::string_view sWanted) const
{
    for (const HtmlAttribute& a : attributes)
        if (a.sName == sWanted)
            return &a;
    return nullptr;
}

// Finds the longest known reference at the start of sText, which begins after the "&". nLength
// gets the number of bytes matched, the ";" included, or 0 with an empty result when nothing
// matches.
std::string_view MatchNamedReference(std::string_view sText, size_t& nLength)
{
    // Bounds the work for an "&" before a long run of letters and digits: no more than 32 of them
    // are looked at, and the prefix loop below makes at most 31 lookups.
    constexpr size_t kLongest = 32;
    size_t nRun = 0;
    while (nRun < sText.size() && nRun < kLongest
           && IsAlnum(static_cast<unsigned char>(sText[nRun])))
        ++nRun;
    auto find = [](std::string_view sName) -> const NamedReference* {
        const auto* end = std::end(kNamedReferences);
        // The first entry not less than the name is the match or there is none, hence the test for
        // equality after the search.
        const auto* it = std::lower_bound(std::begin(kNamedReferences), end, sName,
                                          [](const NamedReference& r, std::string_view s) {
                                              return std::string_view(r.sName) < s;
                                          });
        return it != end && std::string_view(it->sName) == sName ? it : nullptr;
    };
    // The whole run with its semicolon goes first, being the longest possible match; the shorter
    // forms without a semicolon are tried after it.
    if (nRun < sText.size() && sText[nRun] == ';')
        if (const NamedReference* r = find(sText.substr(0, nRun + 1))) {
            nLength = nRun + 1;
            return r->sValue;
        }
    // Shortens the run from its end, so that the longest name wins. For "notit;", with no such
    // name in the table but "not" there, lengths 5 and 4 fail and 3 matches, leaving "it;" as
    // text.
    for (size_t n = nRun; n >= 2; --n)
        if (const NamedReference* r = find(sText.substr(0, n))) {
            nLength = n;
            return r->sValue;
        }
    nLength = 0;
    return {};
}

// Returns the size of s when neither byte is found, so callers can take the range up to the result
// without a test. Also finishes the last bytes for the vector form.
size_t HtmlTokenizer::FindEitherPlain(std::string_view s, size_t nFrom, char a, char b)
{
    for (size_t i = nFrom; i < s.size(); ++i)
        if (s[i] == a || s[i] == b)
            return i;
    return s.size();
}

// Compares 16 bytes at a time where SSE2 is there, with the same result as the plain form. Callers
// looking for a single byte pass it as both a and b.
size_t HtmlTokenizer::FindEither(std::string_view s, size_t nFrom, char a, char b)
{
#if defined(__SSE2__)
    const char* p = s.data();
    size_t i = nFrom;
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    // A block is loaded just when all its 16 bytes lie in s, so nothing past the end is read. With
    // 20 bytes and a match at 18, the block at 0 finds nothing and the plain search goes on from
    // 16.
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        // Bit k of the mask belongs to byte k of the block, so the lowest set bit is the first
        // match. The mask must not be 0 here, as __builtin_ctz has no defined result for it.
        if (mask != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    return FindEitherPlain(s, i, a, b);
#else
    return FindEitherPlain(s, nFrom, a, b);
#endif
}

size_t HtmlTokenizer::FindAnyPlain(std::string_view s, size_t nFrom, char a, char b, char c)
{
    for (size_t i = nFrom; i < s.size(); ++i)
        if (s[i] == a || s[i] == b || s[i] == c)
            return i;
    return s.size();
}

// As FindEither, with a third byte; quoted attribute values use it to stop at the quote, "&" or
// NUL.
size_t HtmlTokenizer::FindAny(std::string_view s, size_t nFrom, char a, char b, char c)
{
#if defined(__SSE2__)
    const char* p = s.data();
    size_t i = nFrom;
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc)));
        if (mask != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    return FindAnyPlain(s, i, a, b, c);
#else
    return FindAnyPlain(s, nFrom, a, b, c);
#endif
}

// With bWantText false no text is gathered, and the scans for text then run from "<" to "<"
// without stopping at "&" or NUL. Tags, comments and doctypes come out just the same.
HtmlTokenizer::HtmlTokenizer(std::string_view sInput, HtmlTokenSink& sink, bool bWantText)
    : mIn(sInput), mSink(sink), mWantText(bWantText), mState(State::Data), mReturnState(State::Data)
{ }

// Turns a state that callers may name into the internal one. Just the states in which content can
// begin have a counterpart; those in the middle of a tag or comment cannot be asked for.
HtmlTokenizer::State HtmlTokenizer::Start(HtmlState state)
{
    switch (state) {
    case HtmlState::Rcdata:
        return State::Rcdata;
    case HtmlState::Rawtext:
        return State::Rawtext;
    case HtmlState::ScriptData:
        return State::ScriptData;
    case HtmlState::Plaintext:
        return State::Plaintext;
    case HtmlState::CdataSection:
        return State::CdataSection;
    case HtmlState::Data:
        break;
    }
    return State::Data;
}

// Chooses by name alone and knows nothing of namespaces, so a title counts as RCDATA wherever it
// stands. Names not listed leave the state as it is; noscript is one of them, and its content is
// read as markup.
void HtmlTokenizer::SwitchForStartTag(const HtmlTag& tag)
{
    const std::string_view s = tag.sName;
    if (s == "script")
        SetState(HtmlState::ScriptData);
    else if (s == "style" || s == "xmp" || s == "iframe" || s == "noembed" || s == "noframes")
        SetState(HtmlState::Rawtext);
    else if (s == "title" || s == "textarea")
        SetState(HtmlState::Rcdata);
    else if (s == "plaintext")
        SetState(HtmlState::Plaintext);
}

// Moves the cursor even at the end of input, so that stepping back by one is right whatever was
// returned. The cast keeps bytes from 0x80 up from turning negative and being taken for kEof.
int HtmlTokenizer::Next()
{
    const size_t i = mPos++;
    return i < mIn.size() ? static_cast<unsigned char>(mIn[i]) : kEof;
}

// Compares from the cursor without moving it; sWord must be in lower case, as just the input is
// lowered.
bool HtmlTokenizer::LookAheadCaseless(std::string_view sWord) const
{
    // The cursor can stand one past the end after Next returned kEof; without the min the unsigned
    // subtraction would wrap to a huge length.
    if (mIn.size() - std::min(mPos, mIn.size()) < sWord.size())
        return false;
    for (size_t i = 0; i < sWord.size(); ++i)
        if (Lower(static_cast<unsigned char>(mIn[mPos + i])) != sWord[i])
            return false;
    return true;
}

// Adds to the pending text without calling the sink, so pieces from several states join into one
// run: "a&amp;b" reaches the sink as "a&b" in one call.
void HtmlTokenizer::EmitText(std::string_view s)
{
    if (mWantText)
        mText += s;
}

void HtmlTokenizer::EmitChar(char c)
{
    if (mWantText)
        mText += c;
}

// Does nothing when no text is pending, so the sink gets no empty text. The sink is shown mText
// itself, which is cleared right after the call; it has to copy what it wants to keep.
void HtmlTokenizer::FlushText()
{
    if (!mText.empty()) {
        mSink.OnText(*this, mText);
        mText.clear();
    }
}

// Expects the cursor just past the first letter of the name, with that letter still to be read
// again by the caller. For "<b" at offset 0 the cursor is 2, giving nBegin 0 and mNameBegin 1; for
// "</b" it is 3, giving 0 and 2.
void HtmlTokenizer::StartTag(bool bEnd)
{
    mEndTag = bEnd;
    mTag.sName.clear();
    mTag.attributes.clear();
    if (!mNames.empty())
        mNames.clear(); // (clearing an empty set still wipes its buckets)
    mTag.bSelfClosing = false;
    // The "<" (and "/") are behind: the tag began where the "<" stands.
    mTag.nBegin = mPos - (bEnd ? 3 : 2);
    // The name's place in the input is remembered for EmitTag, which reads the name from there
    // while mNameVerbatim holds, that is, while no byte of it was lowered or replaced.
    mNameBegin = mPos - 1;
    mNameVerbatim = true;
    mInAttribute = false;
}

// An attribute is stored when the next one starts or the tag ends, since a value may still follow
// its name after white space, as in "a = b". Hence the one before is finished first.
void HtmlTokenizer::StartAttribute()
{
    FinishAttribute();
    mInAttribute = true;
    mAttribute.sName.clear();
    mAttribute.sDecoded.clear();
    mAttribute.bVerbatim = true;
    // Gives the attribute an empty value for now, which stands if no "=" follows.
    BeginValue(mPos);
}

void HtmlTokenizer::BeginValue(size_t nAt)
{
    mAttribute.nValueBegin = nAt;
    mValueEnd = nAt;
}

// Adds input bytes to the value as they are. As long as nothing was decoded, the value is a range
// of the input and just its end moves; after that the bytes are copied behind the decoded ones.
void HtmlTokenizer::ValueVerbatim(size_t nFrom, size_t nTo)
{
    if (mAttribute.bVerbatim)
        mValueEnd = nTo; // the runs of a verbatim value follow each other in the input
    else
        mAttribute.sDecoded.append(mIn.substr(nFrom, nTo - nFrom));
}

// Adds text that differs from the input. The first call copies the range read so far: in "a&amp;b"
// the "a" goes into sDecoded, then "&" is added, and ValueVerbatim later appends the "b".
void HtmlTokenizer::ValueDecoded(std::string_view s)
{
    if (mAttribute.bVerbatim) {
        mAttribute.bVerbatim = false;
        mAttribute.sDecoded.assign(
            mIn.substr(mAttribute.nValueBegin, mValueEnd - mAttribute.nValueBegin));
    }
    mAttribute.sDecoded += s;
}

// An attribute whose name a tag already has is left out; the first one stays.
void HtmlTokenizer::FinishAttribute()
{
    // Both StartAttribute and EmitTag call this without knowing whether an attribute is open, so a
    // call with none open must do nothing.
    if (!mInAttribute)
        return;
    mInAttribute = false;
    // With a filter set, names it turns down are dropped before the value is settled or compared
    // with the others, so they cost little and do not count towards the limit below.
    if (mWanted && !mWanted(mAttribute.sName))
        return;
    if (mAttribute.bVerbatim)
        mAttribute.sValue = mIn.substr(mAttribute.nValueBegin, mValueEnd - mAttribute.nValueBegin);
    else
        mAttribute.sValue = mAttribute.sDecoded;
    // Past a few attributes a set keeps a tag of many from costing their square.
    constexpr size_t kLinearUpTo = 16;
    std::vector<HtmlAttribute>& all = mTag.attributes;
    if (all.size() < kLinearUpTo) {
        for (const HtmlAttribute& a : all)
            if (a.sName == mAttribute.sName)
                return;
    } else {
        // The set is empty when a tag first reaches the limit, so it takes over the 16 names found
        // by the linear search; later attributes add their own. StartTag empties it again for the
        // next tag.
        if (mNames.empty())
            for (const HtmlAttribute& a : all)
                mNames.insert(a.sName);
        if (!mNames.insert(mAttribute.sName).second)
            return;
    }
    all.push_back(std::move(mAttribute));
}

// Callers set mState to Data first and stand just past the ">". Setting the state after the call
// instead would undo the one the sink chose for a script or title, and its content would be read
// as markup.
void HtmlTokenizer::EmitTag()
{
    FinishAttribute();
    // With nBegin this makes a half-open range: for "<b>" at offset 0 it is 0 to 3.
    mTag.nEnd = mPos;
    // The number read from the input where the name stands there as it is: the name's own bytes
    // were only just written, and reading them back whole would wait for those writes.
    mTag.name = HtmlNameOf(mNameVerbatim ? mIn.substr(mNameBegin, mTag.sName.size())
                                         : std::string_view(mTag.sName));
    // Text before the tag has to reach the sink before the tag does.
    FlushText();
    if (mEndTag) {
        mSink.OnEndTag(*this, mTag);
    } else {
        // Remembered before the sink is called; end tags leave it alone. It decides which end tag
        // can close raw text.
        mLastStartTag = mTag.sName;
        mSink.OnStartTag(*this, mTag);
    }
}

void HtmlTokenizer::EmitComment()
{
    FlushText();
    mSink.OnComment(*this, mComment);
}

void HtmlTokenizer::EmitDoctype()
{
    FlushText();
    mSink.OnDoctype(*this, mDoctype);
}

// In raw text just the end tag of the last start tag counts: within <title>, "</b>" is text and
// "</title>" ends it. With no start tag so far none fits.
bool HtmlTokenizer::IsAppropriateEndTag() const
{
    return !mLastStartTag.empty() && mTag.sName == mLastStartTag;
}

void HtmlTokenizer::FlushBuffered()
{
    EmitText("</");
    EmitText(mBuffer);
}

// For bytes of a reference that stay as written. Going through ValueVerbatim lets a value such as
// "a&b" remain a plain range of the input.
void HtmlTokenizer::AppendToReturn(size_t nFrom, size_t nTo)
{
    if (InAttributeValue(mReturnState))
        ValueVerbatim(nFrom, nTo);
    else
        EmitText(mIn.substr(nFrom, nTo - nFrom));
}

void HtmlTokenizer::AppendDecodedToReturn(std::string_view s)
{
    if (InAttributeValue(mReturnState))
        ValueDecoded(s);
    else
        EmitText(s);
}

// After an "&": appends what the reference stands for to the return state's text, and moves
// past it; a "&" that starts no reference stands for itself.
void HtmlTokenizer::CharacterReference()
{
    // The cursor stands just past the "&", which is therefore at mPos - 1; the ranges below start
    // there when the "&" itself is to be kept.
    const bool bInAttribute = InAttributeValue(mReturnState);
    const int c = mPos < mIn.size() ? static_cast<unsigned char>(mIn[mPos]) : kEof;
    if (IsAlnum(c)) {
        size_t nLength = 0;
        const std::string_view sValue = MatchNamedReference(mIn.substr(mPos), nLength);
        // An empty value means no match. Just the "&" is written and the cursor stays, so the
        // letters after it are read as ordinary text or value bytes.
        if (sValue.empty()) {
            AppendToReturn(mPos - 1, mPos);
            return;
        }
        const size_t nAfter = mPos + nLength;
        const int after = nAfter < mIn.size() ? static_cast<unsigned char>(mIn[nAfter]) : kEof;
        // In an attribute, "&copy=1" of an old query string stays as written.
        if (bInAttribute && mIn[nAfter - 1] != ';' && (after == '=' || IsAlnum(after))) {
            AppendToReturn(mPos - 1, nAfter);
            mPos = nAfter;
            return;
        }
        AppendDecodedToReturn(sValue);
        mPos = nAfter;
        return;
    }
    // Covers "&" before white space, "<", another "&" or the end of input: it stands for itself,
    // and the byte after it is left for the return state.
    if (c != '#') {
        AppendToReturn(mPos - 1, mPos);
        return;
    }
    size_t q = mPos + 1;
    const bool bHex = q < mIn.size() && (mIn[q] == 'x' || mIn[q] == 'X');
    if (bHex)
        ++q;
    const size_t nDigits = q;
    uint32_t n = 0;
    for (; q < mIn.size(); ++q) {
        const int d = bHex ? HexDigitValue(static_cast<unsigned char>(mIn[q]))
                           : (IsDigit(static_cast<unsigned char>(mIn[q])) ? mIn[q] - '0' : -1);
        if (d < 0)
            break;
        // Caps the number at 0x110000, the first one past Unicode, so a long row of digits cannot
        // overflow: the largest step, 0x110000 * 16 + 15, still fits in 32 bits. A capped number
        // stays capped and ends as U+FFFD.
        n = std::min<uint32_t>(n * (bHex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
    }
    if (q == nDigits) {
        AppendToReturn(mPos - 1, mPos); // "&#" or "&#x" with no digit: all of it is text
        return;
    }
    // The semicolon is optional: "&#65;" and "&#65 " both give "A", and in the second the space
    // remains to be read.
    if (q < mIn.size() && mIn[q] == ';')
        ++q;
    mPos = q;
    std::string sChar;
    AppendUtf8(NumericReferenceValue(n), sChar);
    AppendDecodedToReturn(sChar);
}

// Each turn of the loop reads at least one byte or changes the state, and the end of input is the
// way out. Neither cursor nor state is set up here, so a state chosen beforehand applies from the
// first byte, and an object serves for one pass.
void HtmlTokenizer::Run()
{
    const std::string_view in = mIn;
    // Adds one byte of a name: lowered, or as U+FFFD if it is NUL.
    auto appendName = [](std::string& s, int c) {
        if (c == 0)
            s += kReplacement;
        else
            s += Lower(c);
    };
    // The rest of a tag or attribute name: bytes up to white space, "/", ">", "=" or NUL.
    // Whether a byte was upper case (the name then differs from its bytes in the input).
    auto appendNameRun = [&](std::string& sName) {
        size_t q = mPos;
        bool bUpper = false;
        while (q < in.size()) {
            const unsigned char nClass = kNameBytes[static_cast<unsigned char>(in[q])];
            if (nClass & kEndsName)
                break;
            bUpper |= (nClass & kUpperByte) != 0;
            ++q;
        }
        // The run is copied whole and lowered afterwards, and then just if a capital was seen, as
        // most names have none. Starting at n leaves alone what the name already had.
        const size_t n = sName.size();
        sName.append(in.substr(mPos, q - mPos));
        if (bUpper)
            for (size_t i = n; i < sName.size(); ++i)
                sName[i] = Lower(static_cast<unsigned char>(sName[i]));
        mPos = q;
        return bUpper;
    };
    // An attribute name from its byte c on, the cursor past c; then the usual way on,
    // name="value", straight into the quoted value, as the states between would go.
    auto attributeName = [&](int c) {
        // A byte that is part of the run is taken with it.
        if (kNameBytes[static_cast<unsigned char>(c)] & kEndsName)
            appendName(mAttribute.sName, c);
        else
            Reconsume();
        appendNameRun(mAttribute.sName);
        mState = State::AttributeName;
        // Both the "=" and the quote must be there to take the shortcut. Anything else, such as
        // white space around the "=" or an unquoted value, goes on in AttributeName, which gives
        // the same result step by step.
        if (mPos + 1 < in.size() && in[mPos] == '='
            && (in[mPos + 1] == '"' || in[mPos + 1] == '\'')) {
            mState
                = in[mPos + 1] == '"' ? State::AttributeValueDouble : State::AttributeValueSingle;
            mPos += 2;
            BeginValue(mPos);
        }
    };
    auto appendValue = [this](int c) {
        if (c == 0)
            ValueDecoded(kReplacement);
        else
            ValueVerbatim(mPos - 1, mPos);
    };
    auto appendTo = [](std::string& s, int c) {
        if (c == 0)
            s += kReplacement;
        else
            s += static_cast<char>(c);
    };
    // Text of raw states up to the next "<" or NUL: the bytes as they are.
    auto rawRun = [&](char stop) {
        const size_t q
            = mWantText ? FindEither(in, mPos, stop, '\0') : FindEither(in, mPos, stop, stop);
        EmitText(in.substr(mPos, q - mPos));
        mPos = q;
    };
    auto endTagName = [&](State back) {
        // Shared by the end tag name states of RCDATA, RAWTEXT and script data.
        const int c = Next();
        // Letters are gathered below until one of these bytes ends the name, so "</titles>" in a
        // title does not match and neither does "</title" at the end of input; both become text.
        if ((IsAsciiWhiteSpace(c) || c == '/' || c == '>') && IsAppropriateEndTag()) {
            if (IsAsciiWhiteSpace(c))
                mState = State::BeforeAttributeName;
            else if (c == '/')
                mState = State::SelfClosingStartTag;
            else {
                mState = State::Data;
                EmitTag();
            }
            return;
        }
        if (IsAlpha(c)) {
            mTag.sName += Lower(c);
            mNameVerbatim &= !IsUpper(c);
            // Kept beside the lowered name so that FlushBuffered can write the letters as they
            // were.
            mBuffer += static_cast<char>(c);
            return;
        }
        // The byte that ruled out the end tag is read again in the text state, since it may be a
        // "<" that begins the true one.
        FlushBuffered();
        Reconsume();
        mState = back;
    };

    for (;;) {
        switch (mState) {
        // NUL bytes stay in the text here, unlike in the raw states, which replace them.
        case State::Data: {
            const size_t q
                = mWantText ? FindEither(in, mPos, '<', '&') : FindEither(in, mPos, '<', '<');
            EmitText(in.substr(mPos, q - mPos));
            mPos = q;
            const int c = Next();
            if (c == kEof) {
                FlushText();
                return;
            }
            if (c == '&') {
                // The reference is read to its end in this one call; mReturnState just tells it
                // where the result goes.
                mReturnState = State::Data;
                CharacterReference();
            } else {
                mState = State::TagOpen;
            }
            break;
        }
        case State::Rcdata: {
            size_t q = mPos;
            if (mWantText)
                while (q < in.size() && in[q] != '<' && in[q] != '&' && in[q] != '\0')
                    ++q;
            else
                q = FindEither(in, mPos, '<', '<');
            EmitText(in.substr(mPos, q - mPos));
            mPos = q;
            const int c = Next();
            if (c == kEof) {
                FlushText();
                return;
            }
            if (c == 0) {
                EmitText(kReplacement);
            } else if (c == '&') {
                mReturnState = State::Rcdata;
                CharacterReference();
            } else {
                mState = State::RcdataLessThan;
            }
            break;
        }
        case State::Rawtext:
        case State::ScriptData: {
            rawRun('<');
            const int c = Next();
            if (c == kEof) {
                FlushText();
                return;
            }
            // A NUL is the one stop other than "<", and it leaves the state as it is.
            if (c == 0)
                EmitText(kReplacement);
            else
                mState = mState == State::Rawtext ? State::RawtextLessThan : State::ScriptLessThan;
            break;
        }
        case State::Plaintext: {
            // No tag ends plaintext: everything to the end of input is text, and just NUL bytes
            // interrupt the run to be replaced.
            rawRun('\0');
            const int c = Next();
            if (c == kEof) {
                FlushText();
                return;
            }
            EmitText(kReplacement);
            break;
        }
        case State::TagOpen: {
            const int c = Next();
            if (c == '!') {
                mState = State::MarkupDeclarationOpen;
            } else if (c == '/') {
                mState = State::EndTagOpen;
            } else if (IsAlpha(c)) {
                StartTag(false);
                Reconsume();
                mState = State::TagName;
            } else if (c == '?') {
                // The "?" is read again as part of the comment, so "<?xml?>" comes out as a
                // comment with the text "?xml?".
                mComment.clear();
                Reconsume();
                mState = State::BogusComment;
            } else {
                // A "<" before anything else, as in "a < b", is text; the byte after it is read
                // anew in Data, where it may be another "<".
                EmitChar('<');
                Reconsume();
                mState = State::Data;
            }
            break;
        }
        case State::EndTagOpen: {
            const int c = Next();
            if (IsAlpha(c)) {
                StartTag(true);
                Reconsume();
                mState = State::TagName;
            } else if (c == '>') {
                // "</>" gives nothing at all, not even text, and the text on either side of it
                // joins.
                mState = State::Data;
            } else if (c == kEof) {
                EmitText("</");
                Reconsume();
                mState = State::Data;
            } else {
                mComment.clear();
                Reconsume();
                mState = State::BogusComment;
            }
            break;
        }
        case State::TagName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::BeforeAttributeName;
            } else if (c == '/') {
                mState = State::SelfClosingStartTag;
            } else if (c == '>') {
                mState = State::Data;
                EmitTag();
            } else if (c == kEof) {
                // Input that ends inside a tag loses the tag: the text before it is flushed and
                // the sink does not hear of the tag. The later states within a tag do the same.
                FlushText();
                return;
            } else {
                // A byte that is part of the run is taken with it.
                if (kNameBytes[static_cast<unsigned char>(c)] & kEndsName) {
                    appendName(mTag.sName, c);
                    mNameVerbatim = false; // a NUL, or a byte that ends no name here ("=")
                } else {
                    Reconsume();
                }
                if (appendNameRun(mTag.sName))
                    mNameVerbatim = false;
                // The usual ways on, to the tag's end or its first attribute.
                const int after = mPos < in.size() ? static_cast<unsigned char>(in[mPos]) : kEof;
                if (after == '>') {
                    ++mPos;
                    mState = State::Data;
                    EmitTag();
                } else if (IsAsciiWhiteSpace(after)) {
                    ++mPos;
                    mState = State::BeforeAttributeName;
                }
            }
            break;
        }
        case State::RcdataLessThan:
        case State::RawtextLessThan:
        case State::ScriptLessThan: {
            const State from = mState;
            const State back = from == State::RcdataLessThan ? State::Rcdata
                : from == State::RawtextLessThan             ? State::Rawtext
                                                             : State::ScriptData;
            const int c = Next();
            if (c == '/') {
                // Must be emptied before the name is read, or letters of an earlier rejected end
                // tag would be written again with this one.
                mBuffer.clear();
                mState = from == State::RcdataLessThan ? State::RcdataEndTagOpen
                    : from == State::RawtextLessThan   ? State::RawtextEndTagOpen
                                                       : State::ScriptEndTagOpen;
            } else if (from == State::ScriptLessThan && c == '!') {
                // Written at once, as "<!" cannot begin an end tag; the dashes after it then
                // decide whether the script is escaped.
                EmitText("<!");
                mState = State::ScriptEscapeStart;
            } else {
                EmitChar('<');
                Reconsume();
                mState = back;
            }
            break;
        }
        case State::RcdataEndTagOpen:
        case State::RawtextEndTagOpen:
        case State::ScriptEndTagOpen:
        case State::ScriptEscapedEndTagOpen: {
            const State from = mState;
            const int c = Next();
            if (IsAlpha(c)) {
                StartTag(true);
                Reconsume();
                mState = from == State::RcdataEndTagOpen ? State::RcdataEndTagName
                    : from == State::RawtextEndTagOpen   ? State::RawtextEndTagName
                    : from == State::ScriptEndTagOpen    ? State::ScriptEndTagName
                                                         : State::ScriptEscapedEndTagName;
            } else {
                EmitText("</");
                Reconsume();
                mState = from == State::RcdataEndTagOpen ? State::Rcdata
                    : from == State::RawtextEndTagOpen   ? State::Rawtext
                    : from == State::ScriptEndTagOpen    ? State::ScriptData
                                                         : State::ScriptEscaped;
            }
            break;
        }
        case State::RcdataEndTagName:
            endTagName(State::Rcdata);
            break;
        case State::RawtextEndTagName:
            endTagName(State::Rawtext);
            break;
        case State::ScriptEndTagName:
            endTagName(State::ScriptData);
            break;
        case State::ScriptEscapedEndTagName:
            endTagName(State::ScriptEscaped);
            break;
        case State::ScriptEscapeStart:
        case State::ScriptEscapeStartDash: {
            const int c = Next();
            // The second dash leads straight to the state for two dashes, so that "<!-->" both
            // opens and closes the escaped part.
            if (c == '-') {
                EmitChar('-');
                mState = mState == State::ScriptEscapeStart ? State::ScriptEscapeStartDash
                                                            : State::ScriptEscapedDashDash;
            } else {
                Reconsume();
                mState = State::ScriptData;
            }
            break;
        }
        case State::ScriptEscaped: {
            const int c = Next();
            if (c == '-') {
                EmitChar('-');
                mState = State::ScriptEscapedDash;
            } else if (c == '<') {
                mState = State::ScriptEscapedLessThan;
            } else if (c == 0) {
                EmitText(kReplacement);
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                EmitChar(static_cast<char>(c));
            }
            break;
        }
        case State::ScriptEscapedDash:
        case State::ScriptEscapedDashDash: {
            const int c = Next();
            // More dashes keep the state for two, so "--->" ends the escaped part just as "-->"
            // does.
            if (c == '-') {
                EmitChar('-');
                mState = State::ScriptEscapedDashDash;
            } else if (c == '<') {
                mState = State::ScriptEscapedLessThan;
            } else if (c == '>' && mState == State::ScriptEscapedDashDash) {
                EmitChar('>');
                mState = State::ScriptData;
            } else if (c == 0) {
                EmitText(kReplacement);
                mState = State::ScriptEscaped;
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                EmitChar(static_cast<char>(c));
                mState = State::ScriptEscaped;
            }
            break;
        }
        case State::ScriptEscapedLessThan: {
            const int c = Next();
            if (c == '/') {
                mBuffer.clear();
                mState = State::ScriptEscapedEndTagOpen;
            } else if (IsAlpha(c)) {
                // The "<" cannot begin an end tag and is written now. The word after it is
                // gathered in mBuffer to see whether it is "script".
                mBuffer.clear();
                EmitChar('<');
                Reconsume();
                mState = State::ScriptDoubleEscapeStart;
            } else {
                EmitChar('<');
                Reconsume();
                mState = State::ScriptEscaped;
            }
            break;
        }
        // Both states read a word and compare it with "script". In
        // "<!--<script>a</script>b</script>" the first "<script" enters the double escaped state,
        // the first "</script>" returns to the escaped one and stays text, and the last is the
        // real end tag.
        case State::ScriptDoubleEscapeStart:
        case State::ScriptDoubleEscapeEnd: {
            const bool bStart = mState == State::ScriptDoubleEscapeStart;
            const int c = Next();
            if (IsAsciiWhiteSpace(c) || c == '/' || c == '>') {
                const bool bScript = mBuffer == "script";
                mState = bStart ? (bScript ? State::ScriptDoubleEscaped : State::ScriptEscaped)
                                : (bScript ? State::ScriptEscaped : State::ScriptDoubleEscaped);
                EmitChar(static_cast<char>(c));
            } else if (IsAlpha(c)) {
                mBuffer += Lower(c);
                EmitChar(static_cast<char>(c));
            } else {
                Reconsume();
                mState = bStart ? State::ScriptEscaped : State::ScriptDoubleEscaped;
            }
            break;
        }
        case State::ScriptDoubleEscaped:
        case State::ScriptDoubleEscapedDash:
        case State::ScriptDoubleEscapedDashDash: {
            const State from = mState;
            const int c = Next();
            if (c == '-') {
                EmitChar('-');
                mState = from == State::ScriptDoubleEscaped ? State::ScriptDoubleEscapedDash
                                                            : State::ScriptDoubleEscapedDashDash;
            } else if (c == '<') {
                // Written at once, unlike in the escaped state: no end tag can be recognised here,
                // so there is nothing to hold back. The state after it thus has no "<" to write.
                EmitChar('<');
                mState = State::ScriptDoubleEscapedLessThan;
            } else if (c == '>' && from == State::ScriptDoubleEscapedDashDash) {
                EmitChar('>');
                mState = State::ScriptData;
            } else if (c == 0) {
                EmitText(kReplacement);
                mState = State::ScriptDoubleEscaped;
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                EmitChar(static_cast<char>(c));
                mState = State::ScriptDoubleEscaped;
            }
            break;
        }
        case State::ScriptDoubleEscapedLessThan: {
            const int c = Next();
            if (c == '/') {
                mBuffer.clear();
                EmitChar('/');
                mState = State::ScriptDoubleEscapeEnd;
            } else {
                Reconsume();
                mState = State::ScriptDoubleEscaped;
            }
            break;
        }
        case State::BeforeAttributeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            // Left to AfterAttributeName, which deals with these three, so that the end of a tag
            // is handled there for both states.
            if (c == '/' || c == '>' || c == kEof) {
                Reconsume();
                mState = State::AfterAttributeName;
            } else {
                StartAttribute();
                // An "=" where a name should begin is the name's first byte: <a =x> has an
                // attribute called "=x". Reading on in AttributeName makes a second "=" the usual
                // sign before a value.
                if (c == '=') {
                    mAttribute.sName += '=';
                    mState = State::AttributeName;
                } else {
                    attributeName(c);
                }
            }
            break;
        }
        case State::AttributeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c) || c == '/' || c == '>' || c == kEof) {
                Reconsume();
                mState = State::AfterAttributeName;
            } else if (c == '=') {
                mState = State::BeforeAttributeValue;
            } else {
                attributeName(c);
            }
            break;
        }
        case State::AfterAttributeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            if (c == '/') {
                mState = State::SelfClosingStartTag;
            } else if (c == '=') {
                mState = State::BeforeAttributeValue;
            } else if (c == '>') {
                mState = State::Data;
                EmitTag();
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                StartAttribute();
                Reconsume();
                mState = State::AttributeName;
            }
            break;
        }
        case State::BeforeAttributeValue: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            if (c == '"') {
                BeginValue(mPos);
                mState = State::AttributeValueDouble;
            } else if (c == '\'') {
                BeginValue(mPos);
                mState = State::AttributeValueSingle;
            } else if (c == '>') {
                // An "=" with nothing after it leaves the empty value that StartAttribute set.
                mState = State::Data;
                EmitTag();
            } else {
                Reconsume();
                BeginValue(mPos);
                mState = State::AttributeValueUnquoted;
            }
            break;
        }
        case State::AttributeValueDouble:
        case State::AttributeValueSingle: {
            const char quote = mState == State::AttributeValueDouble ? '"' : '\'';
            const size_t q = FindAny(in, mPos, quote, '&', '\0');
            // Called even for an empty run, which changes nothing, so a value without references
            // or NULs ends as a single range between the quotes.
            ValueVerbatim(mPos, q);
            mPos = q;
            const int c = Next();
            if (c == quote) {
                // The usual ways on, to the next attribute or the tag's end, as the state after
                // the value would go.
                const int after = mPos < in.size() ? static_cast<unsigned char>(in[mPos]) : kEof;
                if (after == '>') {
                    ++mPos;
                    mState = State::Data;
                    EmitTag();
                } else if (IsAsciiWhiteSpace(after)) {
                    ++mPos;
                    mState = State::BeforeAttributeName;
                } else {
                    mState = State::AfterAttributeValueQuoted;
                }
            } else if (c == '&') {
                // Tells CharacterReference that it is in a value, where a name without semicolon
                // before "=" or a letter stays as written, and brings the result into the
                // attribute.
                mReturnState = mState;
                CharacterReference();
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                appendValue(c);
            }
            break;
        }
        case State::AttributeValueUnquoted: {
            size_t q = mPos;
            while (q < in.size()
                   && !(kNameBytes[static_cast<unsigned char>(in[q])] & kEndsUnquoted))
                ++q;
            ValueVerbatim(mPos, q);
            mPos = q;
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::BeforeAttributeName;
            } else if (c == '&') {
                mReturnState = mState;
                CharacterReference();
            } else if (c == '>') {
                mState = State::Data;
                EmitTag();
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                appendValue(c);
            }
            break;
        }
        case State::AfterAttributeValueQuoted: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::BeforeAttributeName;
            } else if (c == '/') {
                mState = State::SelfClosingStartTag;
            } else if (c == '>') {
                mState = State::Data;
                EmitTag();
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                // White space missing between attributes is made up for: in <a b="1"c="2"> the "c"
                // begins a second attribute.
                Reconsume();
                mState = State::BeforeAttributeName;
            }
            break;
        }
        case State::SelfClosingStartTag: {
            const int c = Next();
            if (c == '>') {
                mTag.bSelfClosing = true;
                mState = State::Data;
                EmitTag();
            } else if (c == kEof) {
                FlushText();
                return;
            } else {
                // A "/" not followed by ">" is passed over like white space, so <a/b> is a tag
                // with the attribute "b" and is not self-closing.
                Reconsume();
                mState = State::BeforeAttributeName;
            }
            break;
        }
        case State::BogusComment: {
            const size_t q = FindEither(in, mPos, '>', '\0');
            mComment.append(in.substr(mPos, q - mPos));
            mPos = q;
            const int c = Next();
            if (c == '>') {
                mState = State::Data;
                EmitComment();
            } else if (c == kEof) {
                // Unlike a tag, a comment cut off by the end of input is still handed out, with
                // what it has so far.
                EmitComment();
                FlushText();
                return;
            } else {
                mComment += kReplacement;
            }
            break;
        }
        case State::MarkupDeclarationOpen: {
            if (mPos + 2 <= in.size() && in.substr(mPos, 2) == "--") {
                mPos += 2;
                mComment.clear();
                mState = State::CommentStart;
            } else if (LookAheadCaseless("doctype")) {
                // Matches in any case, as in "<!DOCTYPE" or "<!doctype", while "[CDATA[" below has
                // to be written just so.
                mPos += 7;
                mState = State::Doctype;
            } else if (mPos + 7 <= in.size() && in.substr(mPos, 7) == "[CDATA[") {
                // Only foreign content has CDATA sections; in HTML this is a bogus comment.
                if (mCdataAllowed) {
                    mPos += 7;
                    mState = State::CdataSection;
                } else {
                    mComment.clear();
                    // The cursor has not moved, so "[CDATA[" becomes part of the comment:
                    // "<![CDATA[x]]>" in HTML gives the comment "[CDATA[x]]".
                    mState = State::BogusComment;
                }
            } else {
                mComment.clear();
                mState = State::BogusComment;
            }
            break;
        }
        case State::CommentStart: {
            const int c = Next();
            if (c == '-') {
                mState = State::CommentStartDash;
            } else if (c == '>') {
                // "<!-->" is a complete, empty comment, and by way of the next state so is
                // "<!--->".
                mState = State::Data;
                EmitComment();
            } else {
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        case State::CommentStartDash: {
            const int c = Next();
            if (c == '-') {
                mState = State::CommentEnd;
            } else if (c == '>') {
                mState = State::Data;
                EmitComment();
            } else if (c == kEof) {
                EmitComment();
                FlushText();
                return;
            } else {
                mComment += '-';
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        case State::Comment: {
            size_t q = mPos;
            while (q < in.size() && in[q] != '<' && in[q] != '-' && in[q] != '\0')
                ++q;
            mComment.append(in.substr(mPos, q - mPos));
            mPos = q;
            const int c = Next();
            if (c == '<') {
                // A "<" is followed up because "<!--" inside a comment can run into its end. In
                // "<!--a<!-->" the dashes after "a<!" are taken as closing ones, and the comment
                // is "a<!".
                mComment += '<';
                mState = State::CommentLessThan;
            } else if (c == '-') {
                mState = State::CommentEndDash;
            } else if (c == kEof) {
                EmitComment();
                FlushText();
                return;
            } else {
                mComment += kReplacement;
            }
            break;
        }
        case State::CommentLessThan: {
            const int c = Next();
            if (c == '!') {
                mComment += '!';
                mState = State::CommentLessThanBang;
            } else if (c == '<') {
                mComment += '<';
            } else {
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        case State::CommentLessThanBang: {
            const int c = Next();
            // Any byte but a dash is given back to Comment. A dash stays consumed, the cursor
            // moving past it again, and is not in mComment yet; the states for the comment's end
            // hold it.
            Reconsume();
            mState = c == '-' ? State::CommentLessThanBangDash : State::Comment;
            if (c == '-')
                ++mPos;
            break;
        }
        case State::CommentLessThanBangDash: {
            const int c = Next();
            if (c == '-') {
                mState = State::CommentLessThanBangDashDash;
            } else {
                Reconsume();
                // One dash is held back, which is what CommentEndDash assumes; it writes the dash
                // if the comment goes on.
                mState = State::CommentEndDash;
            }
            break;
        }
        case State::CommentLessThanBangDashDash: {
            Next();
            Reconsume();
            mState = State::CommentEnd;
            break;
        }
        case State::CommentEndDash: {
            const int c = Next();
            if (c == '-') {
                mState = State::CommentEnd;
            } else if (c == kEof) {
                EmitComment();
                FlushText();
                return;
            } else {
                // The dash held back turns out to be text and is written before the next byte is
                // read again.
                mComment += '-';
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        case State::CommentEnd: {
            const int c = Next();
            if (c == '>') {
                mState = State::Data;
                EmitComment();
            } else if (c == '!') {
                mState = State::CommentEndBang;
            } else if (c == '-') {
                // Two dashes are held back; with a third, the first of them is text and the last
                // two are still held. So "<!--a--->" is the comment "a-".
                mComment += '-';
            } else if (c == kEof) {
                EmitComment();
                FlushText();
                return;
            } else {
                mComment += "--";
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        // "--!>" closes a comment like "-->". If something else follows, the three held bytes are
        // written; a dash after them may begin a new closing, so it is held in CommentEndDash.
        case State::CommentEndBang: {
            const int c = Next();
            if (c == '-') {
                mComment += "--!";
                mState = State::CommentEndDash;
            } else if (c == '>') {
                mState = State::Data;
                EmitComment();
            } else if (c == kEof) {
                EmitComment();
                FlushText();
                return;
            } else {
                mComment += "--!";
                Reconsume();
                mState = State::Comment;
            }
            break;
        }
        case State::Doctype: {
            const int c = Next();
            // Starts from a fresh doctype, so that no name, identifier or flag of an earlier one
            // carries over.
            mDoctype = HtmlDoctype();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::BeforeDoctypeName;
            } else if (c == kEof) {
                // A doctype that the input cuts off before its closing ">" is still handed out,
                // marked as forcing quirks; the next states do likewise.
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                Reconsume();
                mState = State::BeforeDoctypeName;
            }
            break;
        }
        case State::BeforeDoctypeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            if (c == '>') {
                mDoctype.bForceQuirks = true;
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                mDoctype.bHasName = true;
                appendName(mDoctype.sName, c);
                mState = State::DoctypeName;
            }
            break;
        }
        case State::DoctypeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::AfterDoctypeName;
            } else if (c == '>') {
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                appendName(mDoctype.sName, c);
            }
            break;
        }
        case State::AfterDoctypeName: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            if (c == '>') {
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                // The word is matched from its first byte, which Next has already passed, so the
                // cursor goes back before the look ahead.
                Reconsume();
                if (LookAheadCaseless("public")) {
                    mPos += 6;
                    mState = State::AfterDoctypePublicKeyword;
                } else if (LookAheadCaseless("system")) {
                    mPos += 6;
                    mState = State::AfterDoctypeSystemKeyword;
                } else {
                    // Takes the byte again that was given back for the look ahead; it is known not
                    // to be ">", so the doctype cannot end on it.
                    ++mPos;
                    mDoctype.bForceQuirks = true;
                    mState = State::BogusDoctype;
                }
            }
            break;
        }
        case State::AfterDoctypePublicKeyword:
        case State::BeforeDoctypePublicId:
        case State::AfterDoctypeSystemKeyword:
        case State::BeforeDoctypeSystemId: {
            const State from = mState;
            const bool bPublic
                = from == State::AfterDoctypePublicKeyword || from == State::BeforeDoctypePublicId;
            const bool bKeyword = from == State::AfterDoctypePublicKeyword
                || from == State::AfterDoctypeSystemKeyword;
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                // White space moves from the state after the keyword to the one before the
                // identifier, and there is skipped without a change. A quote right after the
                // keyword is accepted too.
                if (bKeyword)
                    mState = bPublic ? State::BeforeDoctypePublicId : State::BeforeDoctypeSystemId;
            } else if (c == '"' || c == '\'') {
                if (bPublic) {
                    // Set at the opening quote, which tells an identifier that is present but
                    // empty from one that is missing.
                    mDoctype.bHasPublicId = true;
                    mState = c == '"' ? State::DoctypePublicIdDouble : State::DoctypePublicIdSingle;
                } else {
                    mDoctype.bHasSystemId = true;
                    mState = c == '"' ? State::DoctypeSystemIdDouble : State::DoctypeSystemIdSingle;
                }
            } else if (c == '>') {
                mDoctype.bForceQuirks = true;
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                mDoctype.bForceQuirks = true;
                Reconsume();
                mState = State::BogusDoctype;
            }
            break;
        }
        case State::DoctypePublicIdDouble:
        case State::DoctypePublicIdSingle:
        case State::DoctypeSystemIdDouble:
        case State::DoctypeSystemIdSingle: {
            const State from = mState;
            const bool bPublic
                = from == State::DoctypePublicIdDouble || from == State::DoctypePublicIdSingle;
            const char quote
                = from == State::DoctypePublicIdDouble || from == State::DoctypeSystemIdDouble
                ? '"'
                : '\'';
            std::string& sId = bPublic ? mDoctype.sPublicId : mDoctype.sSystemId;
            const int c = Next();
            if (c == quote) {
                mState = bPublic ? State::AfterDoctypePublicId : State::AfterDoctypeSystemId;
            } else if (c == '>') {
                mDoctype.bForceQuirks = true;
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                appendTo(sId, c);
            }
            break;
        }
        case State::AfterDoctypePublicId:
        case State::BetweenDoctypeIds: {
            const State from = mState;
            const int c = Next();
            if (IsAsciiWhiteSpace(c)) {
                mState = State::BetweenDoctypeIds;
            } else if (c == '>') {
                mState = State::Data;
                EmitDoctype();
            } else if (c == '"' || c == '\'') {
                mDoctype.bHasSystemId = true;
                mState = c == '"' ? State::DoctypeSystemIdDouble : State::DoctypeSystemIdSingle;
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                (void)from;
                mDoctype.bForceQuirks = true;
                Reconsume();
                mState = State::BogusDoctype;
            }
            break;
        }
        case State::AfterDoctypeSystemId: {
            const int c = Next();
            if (IsAsciiWhiteSpace(c))
                break;
            if (c == '>') {
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                mDoctype.bForceQuirks = true;
                EmitDoctype();
                FlushText();
                return;
            } else {
                // Not a force-quirks case: only the rest of the doctype is passed over.
                Reconsume();
                mState = State::BogusDoctype;
            }
            break;
        }
        // Passes over everything up to ">" and hands out the doctype as it stood; whether quirks
        // are forced was settled before coming here.
        case State::BogusDoctype: {
            const int c = Next();
            if (c == '>') {
                mState = State::Data;
                EmitDoctype();
            } else if (c == kEof) {
                EmitDoctype();
                FlushText();
                return;
            }
            break;
        }
        case State::CdataSection: {
            // Nothing but "]" matters in a CDATA section: "<" and "&" are plain text, and NUL
            // bytes stay as they are.
            const size_t q = FindEither(in, mPos, ']', ']');
            EmitText(in.substr(mPos, q - mPos));
            mPos = q;
            const int c = Next();
            if (c == kEof) {
                FlushText();
                return;
            }
            mState = State::CdataBracket;
            break;
        }
        case State::CdataBracket: {
            const int c = Next();
            if (c == ']') {
                mState = State::CdataEnd;
            } else {
                // One "]" alone is text. The byte after it is read anew, and at the end of input
                // that brings CdataSection to its own end handling.
                EmitChar(']');
                Reconsume();
                mState = State::CdataSection;
            }
            break;
        }
        case State::CdataEnd: {
            const int c = Next();
            if (c == ']') {
                // Of three brackets in a row the first is text and the last two may still close
                // the section: "a]]]>" gives "a]".
                EmitChar(']');
            } else if (c == '>') {
                // The text stays pending, so a section's content joins what follows it:
                // "<![CDATA[b]]>c" reaches the sink as "bc".
                mState = State::Data;
            } else {
                EmitText("]]");
                Reconsume();
                mState = State::CdataSection;
            }
            break;
        }
        }
    }
}

} // namespace text
