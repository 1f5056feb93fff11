#include "check/TextPosition.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// Whether one of the eight bytes of w is b (exact, unlike which one it is).
bool HasByte(uint64_t w, unsigned char b)
{
    const uint64_t x = w ^ (kOnes * b);
    return ((x - kOnes) & ~x & kHighBits) != 0;
}

// How many of the eight bytes of w begin a character (are no UTF-8 continuation byte, 10xxxxxx).
int CharacterStarts(uint64_t w)
{
    // The continuation bytes' marks moved to the low bit of each byte, then summed into the top
    // byte by one multiplication (std::popcount is a library call without POPCNT).
    const uint64_t continuations = (w & ~(w << 1) & kHighBits) >> 7;
    return 8 - static_cast<int>((continuations * kOnes) >> 56);
}

// The set bits of a 16-bit mask (std::popcount is a library call without POPCNT).
int Bits16(unsigned m)
{
    m = m - ((m >> 1) & 0x5555);
    m = (m & 0x3333) + ((m >> 2) & 0x3333);
    m = (m + (m >> 4)) & 0x0F0F;
    return static_cast<int>((m + (m >> 8)) & 0x1F);
}

} // namespace

TextPosition::TextPosition(std::string_view sText, ColumnUnit unit) : mText(sText), mUnit(unit) { }

bool TextPosition::EndsLine(size_t nPos) const
{
    const char c = mText[nPos];
    return c == '\n' || (c == '\r' && (nPos + 1 == mText.size() || mText[nPos + 1] != '\n'));
}

size_t TextPosition::Characters(size_t nFrom, size_t nTo, bool bUtf8) const
{
    if (!bUtf8)
        return nTo - nFrom;
    size_t n = 0;
    for (size_t i = nFrom; i < nTo; ++i)
        n += (static_cast<unsigned char>(mText[i]) & 0xC0) != 0x80;
    return n;
}

void TextPosition::Back(size_t nOffset, bool bUtf8)
{
    // The line breaks passed on the way back, and the characters of the cursor's line there.
    int64_t nBreaks = 0;
    for (size_t i = nOffset; i < mPos; ++i)
        nBreaks += EndsLine(i);
    if (nBreaks == 0) {
        mCharacters -= static_cast<int64_t>(Characters(nOffset, mPos, bUtf8));
    } else {
        // The line of nOffset starts after the line break before it: only the part of that
        // line before nOffset is read, once for each step back to it.
        size_t nStart = nOffset;
        while (nStart > 0 && !EndsLine(nStart - 1))
            --nStart;
        mLine -= nBreaks;
        mCharacters = static_cast<int64_t>(Characters(nStart, nOffset, bUtf8));
        mLineStart = nStart;
    }
    mPos = nOffset;
}

void TextPosition::At(size_t nOffset, int64_t& nLine, int64_t& nColumn)
{
    nOffset = std::min(nOffset, mText.size());
    if (!mUtf8)
        mUtf8 = IsValidUtf8(mText);
    const bool bUtf8 = *mUtf8;
    if (nOffset < mPos)
        Back(nOffset, bUtf8);
    auto step = [&] {
        const char c = mText[mPos];
        if (c == '\n' || (c == '\r' && (mPos + 1 == mText.size() || mText[mPos + 1] != '\n'))) {
            ++mLine;
            mCharacters = 0;
            mLineStart = mPos + 1;
        } else if (!bUtf8 || (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++mCharacters;
        }
        ++mPos;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: the line breaks among them by their masks (a CR ends a line
    // unless an LF follows, also the first byte after the sixteen), the characters after the
    // last break counted from the line's start, else added.
    const char* p = mText.data();
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0)),
                  continuation = _mm_set1_epi8(static_cast<char>(0x80));
    while (nOffset - mPos >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + mPos));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const auto starts = bUtf8 ? ~static_cast<unsigned>(_mm_movemask_epi8(
                                        _mm_cmpeq_epi8(_mm_and_si128(v, top), continuation)))
                & 0xFFFF
                                  : 0xFFFFu;
        if ((lfs | crs) == 0) {
            mCharacters += Bits16(starts);
            mPos += 16;
            continue;
        }
        const bool bLfAfter = mPos + 16 < mText.size() && mText[mPos + 16] == '\n';
        const unsigned breaks = lfs | (crs & ~((lfs >> 1) | (bLfAfter ? 0x8000u : 0u)));
        if (breaks == 0) { // a CR of a CR LF as the last byte
            mCharacters += Bits16(starts);
            mPos += 16;
            continue;
        }
        const int nLast = 31 - __builtin_clz(breaks);
        mLine += Bits16(breaks);
        mLineStart = mPos + static_cast<size_t>(nLast) + 1;
        mCharacters = Bits16(starts & (0xFFFFu << (nLast + 1)) & 0xFFFF);
        mPos += 16;
    }
#endif
    // Eight bytes at a time where they end no line; those that do, byte by byte.
    while (nOffset - mPos >= 8) {
        uint64_t w;
        std::memcpy(&w, mText.data() + mPos, 8);
        if (HasByte(w, '\n') || HasByte(w, '\r')) {
            for (int i = 0; i < 8; ++i)
                step();
            continue;
        }
        mCharacters += bUtf8 ? CharacterStarts(w) : 8;
        mPos += 8;
    }
    while (mPos < nOffset)
        step();
    nLine = mLine;
    nColumn = mUnit == ColumnUnit::Bytes ? static_cast<int64_t>(mPos - mLineStart) + 1
                                         : mCharacters + 1;
}
