#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether a valid sequence of two to four bytes starts at p (p < end, *p at least 0x80); if so,
// nMore is the number of its bytes after the first.
inline bool StartsLongSequence(const unsigned char* p, const unsigned char* end, int& nMore)
{
    const unsigned char c = *p;
    // The allowed range of the second byte depends on the first: it is what excludes the
    // overlong forms (E0, F0), the surrogates (ED) and code points beyond U+10FFFF (F4).
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        nMore = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nMore = 2;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nMore = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return false;
    }
    if (end - p <= nMore)
        return false;
    if (p[1] < lo || p[1] > hi)
        return false;
    for (int i = 2; i <= nMore; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return false;
    return true;
}

const unsigned char* Bytes(std::string_view sText)
{
    return reinterpret_cast<const unsigned char*>(sText.data());
}

} // namespace

bool IsValidUtf8(std::string_view sText)
{
    const auto* p = Bytes(sText);
    const auto* end = p + sText.size();
    while (p < end) {
#if defined(__SSE2__)
        // Runs of ASCII, most of a page, sixteen bytes at a time, and straight on to the first
        // byte from 0x80 among them.
        if (end - p >= 16) {
            const auto mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
            if (mask == 0) {
                p += 16;
                continue;
            }
            p += __builtin_ctz(mask);
        }
#endif
        // Runs of ASCII, eight bytes at a time.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        int nMore;
        if (!StartsLongSequence(p, end, nMore))
            return false;
        p += nMore + 1;
    }
    return true;
}

size_t Utf8SequenceLength(std::string_view sText, size_t i)
{
    const auto* p = Bytes(sText) + i;
    if (*p < 0x80)
        return 1;
    int nMore;
    return StartsLongSequence(p, Bytes(sText) + sText.size(), nMore) ? nMore + 1 : 0;
}

char32_t Utf8CodePoint(std::string_view sSequence)
{
    const auto* p = Bytes(sSequence);
    // The lead byte's bits below its length marker (110, 1110, 11110), then six bits from each
    // byte that follows.
    static constexpr unsigned char kLeadBits[] = { 0x7F, 0x1F, 0x0F, 0x07 };
    char32_t cp = p[0] & kLeadBits[sSequence.size() - 1];
    for (size_t k = 1; k < sSequence.size(); ++k)
        cp = (cp << 6) | (p[k] & 0x3F);
    return cp;
}
