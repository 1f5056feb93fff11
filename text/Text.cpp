/*
 * Implements the 1-based text helpers on top of 0-based string_view operations. The searches turn
 * their start into an offset with Offset, search, and turn the hit back with Position, where npos
 * becomes 0. Everything that ignores case goes through Fold, so searches and comparisons agree on
 * which letters are equal. The functions that return a string_view copy nothing: the result points
 * into the caller's text and is valid only as long as that text is.
 */
#include "text/Text.h"

#include <algorithm>
#include <cstring>

namespace text {

namespace {

// Converts a 1-based start into a 0-based offset; npos when the start lies past the text.
size_t Offset(int32_t iStart, size_t nLength)
{
    size_t off = iStart < 1 ? 0 : static_cast<size_t>(iStart) - 1;
    // An offset equal to the length is kept, since an empty text can still be found there.
    return off > nLength ? std::string_view::npos : off;
}

int32_t Position(size_t off)
{
    return off == std::string_view::npos ? 0 : static_cast<int32_t>(off + 1);
}

// Folds to upper case, which also decides the order in CompareIgnoringCase: "_" (95) sorts behind
// "a", folded to 65, though before it by plain code.
unsigned char Fold(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

} // namespace

int32_t InStr(int32_t iStart, std::string_view sText, std::string_view sFind)
{
    size_t off = Offset(iStart, sText.size());
    if (off == std::string_view::npos)
        return 0;
    return Position(sText.find(sFind, off));
}

int32_t InStrCase(int32_t iStart, std::string_view sText, std::string_view sFind)
{
    size_t off = Offset(iStart, sText.size());
    if (off == std::string_view::npos)
        return 0;
    // Has to come before sFind[0] is read below.
    if (sFind.empty())
        return Position(off);
    // Without this the subtraction for last would wrap around to a huge offset.
    if (sFind.size() > sText.size())
        return 0;
    // Look for either case of the first letter with memchr, then compare the rest folded.
    const unsigned char first = Fold(static_cast<unsigned char>(sFind[0]));
    const unsigned char other = (first >= 'A' && first <= 'Z') ? first + 32 : first;
    // The last offset at which sFind still fits, so the comparison below needs no bounds check on
    // sText. For "AB" in "aXab" it is 2: the "a" at 0 fails on "X", the one at 2 matches, and the
    // result is 3.
    const size_t last = sText.size() - sFind.size();
    const char* base = sText.data();
    while (off <= last) {
        const char* a = static_cast<const char*>(std::memchr(base + off, first, last - off + 1));
        const char* b = other == first
            ? nullptr
            : static_cast<const char*>(std::memchr(base + off, other, last - off + 1));
        // The nearer of the two hits, as the first occurrence may have either case.
        const char* hit = !a ? b : (!b ? a : std::min(a, b));
        if (!hit)
            return 0;
        size_t at = static_cast<size_t>(hit - base);
        size_t k = 1;
        while (k < sFind.size()
               && Fold(static_cast<unsigned char>(sText[at + k]))
                   == Fold(static_cast<unsigned char>(sFind[k])))
            ++k;
        if (k == sFind.size())
            return Position(at);
        // Moves on by one byte only, since the next occurrence may overlap the failed one.
        off = at + 1;
    }
    return 0;
}

int32_t InChr(int32_t iStart, std::string_view sText, char c)
{
    size_t off = Offset(iStart, sText.size());
    if (off == std::string_view::npos || off == sText.size())
        return 0;
    const void* hit = std::memchr(sText.data() + off, c, sText.size() - off);
    return hit ? static_cast<int32_t>(static_cast<const char*>(hit) - sText.data()) + 1 : 0;
}

// A start below 1 gives an empty text here, whereas MidToEnd counts it as 1.
std::string_view Mid(std::string_view sText, int32_t iStart, int32_t nLen)
{
    if (iStart < 1 || nLen < 1 || static_cast<size_t>(iStart) > sText.size())
        return {};
    return sText.substr(static_cast<size_t>(iStart) - 1, static_cast<size_t>(nLen));
}

std::string_view MidToEnd(std::string_view sText, int32_t iStart)
{
    if (iStart < 1)
        iStart = 1;
    if (static_cast<size_t>(iStart) > sText.size())
        return {};
    return sText.substr(static_cast<size_t>(iStart) - 1);
}

std::string_view Span(std::string_view sText, int32_t p, int32_t q)
{
    // When q lies before p the length is below 1 and Mid gives an empty text.
    return Mid(sText, p, q - p + 1);
}

std::string_view TrimBlanks(std::string_view sText)
{
    size_t b = sText.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    size_t e = sText.find_last_not_of(' ');
    return sText.substr(b, e - b + 1);
}

char UpperAscii(char c)
{
    return static_cast<char>(Fold(static_cast<unsigned char>(c)));
}

std::string UpperAscii(std::string_view sText)
{
    std::string s(sText);
    for (char& c : s)
        c = UpperAscii(c);
    return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first, so texts of different length are never scanned.
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

bool StartsWithIgnoringCase(std::string_view sText, std::string_view sPrefix)
{
    return sText.size() >= sPrefix.size()
        && CompareIgnoringCase(sText.substr(0, sPrefix.size()), sPrefix) == 0;
}

int CompareBinary(std::string_view a, std::string_view b)
{
    // compare promises only the sign of its result, hence the reduction to -1, 0 or 1.
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes above 127 sort behind ASCII even where char is signed.
        unsigned char x = Fold(static_cast<unsigned char>(a[i]));
        unsigned char y = Fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string DecimalText(int64_t n)
{
    return std::to_string(n);
}

} // namespace text
