/*
 * Finds the first position where one byte and another at a fixed gap behind it both match. With
 * SSE2, blocks of 16 positions are tested at once and the plain loop finishes the remainder;
 * otherwise the plain loop does it all, with the same result.
 */
#include "text/BytePair.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

namespace {

inline bool PairAt(const char* p, size_t i, const BytePair& pair)
{
    // OR-ing a fold of 0x20 turns 'A' (0x41) into 'a' (0x61); a fold of 0 compares exactly. The
    // wanted bytes must already contain the fold bits, or nothing can match.
    const char b = static_cast<char>(p[i + pair.nGap] | pair.nFoldSecond);
    return static_cast<char>(p[i] | pair.nFoldFirst) == pair.cFirst
        && (b == pair.cSecond[0] || b == pair.cSecond[1] || b == pair.cSecond[2]);
}

} // namespace

size_t FindBytePairPlain(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair)
{
    for (size_t i = nFrom; i <= nLast && i < sText.size(); ++i)
        if (PairAt(sText.data(), i, pair))
            return i;
    return std::string_view::npos;
}

#if defined(__SSE2__)
namespace {

// The vector loop; with bOneSecond the three second bytes are known to be one.
template<bool bOneSecond>
size_t FindBytePairSse2(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair)
{
    size_t i = nFrom;
    const char* p = sText.data();
    const __m128i vFoldFirst = _mm_set1_epi8(pair.nFoldFirst);
    const __m128i vFoldSecond = _mm_set1_epi8(pair.nFoldSecond);
    const __m128i vFirst = _mm_set1_epi8(pair.cFirst);
    const __m128i vSecond0 = _mm_set1_epi8(pair.cSecond[0]);
    const __m128i vSecond1 = _mm_set1_epi8(pair.cSecond[1]);
    const __m128i vSecond2 = _mm_set1_epi8(pair.cSecond[2]);
    // A block needs i + 15 <= nLast. From 0 with nLast 20, one block covers 0 to 15 and the plain
    // loop takes 16 to 20.
    for (; nLast != std::string_view::npos && i + 16 <= nLast + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + pair.nGap)), vFoldSecond);
        __m128i second = _mm_cmpeq_epi8(b, vSecond0);
        if constexpr (!bOneSecond)
            second = _mm_or_si128(_mm_or_si128(second, _mm_cmpeq_epi8(b, vSecond1)),
                                  _mm_cmpeq_epi8(b, vSecond2));
        const __m128i hit
            = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, vFoldFirst), vFirst), second);
        // Bit k stands for position i + k, so the lowest set bit is the earliest match.
        if (const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit)); bits != 0)
            return i + static_cast<size_t>(__builtin_ctz(bits));
    }
    return FindBytePairPlain(sText, i, nLast, pair);
}

} // namespace
#endif

size_t FindBytePair(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair)
{
#if defined(__SSE2__)
    // Equal second bytes need one comparison per block instead of three.
    if (pair.cSecond[0] == pair.cSecond[1] && pair.cSecond[0] == pair.cSecond[2])
        return FindBytePairSse2<true>(sText, nFrom, nLast, pair);
    return FindBytePairSse2<false>(sText, nFrom, nLast, pair);
#else
    return FindBytePairPlain(sText, nFrom, nLast, pair);
#endif
}

} // namespace text
