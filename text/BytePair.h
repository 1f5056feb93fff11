#pragma once
// The search for a pair of bytes a fixed distance apart, each compared after a mask is ORed into
// it (bit 5 folds the two cases of a letter): the scan under the case-insensitive search and
// under the tag reader's hunt for a blank before an attribute's first letter.
//
// FindBytePair tests sixteen places at a time where the processor has vector instructions;
// FindBytePairPlain tests one place at a time. Both give the same answer for every input.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

struct BytePair
{
    char cFirst; // the first byte, once nFoldFirst is ORed into it
    char nFoldFirst;
    char cSecond[3]; // the second byte may be any of these (repeat one to ask for fewer)
    char nFoldSecond;
    size_t nGap; // the second byte stands nGap places after the first
};

// The first index i from nFrom to nLast (both included) with
// (sText[i] | nFoldFirst) == cFirst and (sText[i + nGap] | nFoldSecond) one of cSecond; npos
// when there is none. sText must reach at least to index nLast + nGap. FindBytePairPlain gives
// the same answer a place at a time. Both inline: the searches that use them are mostly short,
// where a call and the set-up of the vector constants would cost more than the scan.
inline size_t FindBytePairPlain(std::string_view sText, size_t nFrom, size_t nLast,
                                const BytePair& pair);
inline size_t FindBytePair(std::string_view sText, size_t nFrom, size_t nLast,
                           const BytePair& pair);

namespace detail {

inline bool PairAt(const char* p, size_t i, const BytePair& pair)
{
    const char b = static_cast<char>(p[i + pair.nGap] | pair.nFoldSecond);
    return static_cast<char>(p[i] | pair.nFoldFirst) == pair.cFirst
        && (b == pair.cSecond[0] || b == pair.cSecond[1] || b == pair.cSecond[2]);
}

} // namespace detail

inline size_t FindBytePairPlain(std::string_view sText, size_t nFrom, size_t nLast,
                                const BytePair& pair)
{
    for (size_t i = nFrom; i <= nLast && i < sText.size(); ++i)
        if (detail::PairAt(sText.data(), i, pair))
            return i;
    return std::string_view::npos;
}

#if defined(__SSE2__)
namespace detail {

// The vector loop; with bOneSecond the three second bytes are known to be one.
template<bool bOneSecond>
inline size_t FindBytePairSse2(std::string_view sText, size_t nFrom, size_t nLast,
                               const BytePair& pair)
{
    size_t i = nFrom;
    const char* p = sText.data();
    const __m128i vFoldFirst = _mm_set1_epi8(pair.nFoldFirst);
    const __m128i vFoldSecond = _mm_set1_epi8(pair.nFoldSecond);
    const __m128i vFirst = _mm_set1_epi8(pair.cFirst);
    const __m128i vSecond0 = _mm_set1_epi8(pair.cSecond[0]);
    const __m128i vSecond1 = _mm_set1_epi8(pair.cSecond[1]);
    const __m128i vSecond2 = _mm_set1_epi8(pair.cSecond[2]);
    // Bit k set: the pair stands at index j + k.
    auto hits = [&](size_t j) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j + pair.nGap)), vFoldSecond);
        __m128i second = _mm_cmpeq_epi8(b, vSecond0);
        if constexpr (!bOneSecond)
            second = _mm_or_si128(_mm_or_si128(second, _mm_cmpeq_epi8(b, vSecond1)),
                                  _mm_cmpeq_epi8(b, vSecond2));
        const __m128i hit
            = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, vFoldFirst), vFirst), second);
        return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    if (nLast == std::string_view::npos || i > nLast)
        return FindBytePairPlain(sText, i, nLast, pair);
    for (; i + 16 <= nLast + 1; i += 16)
        if (const unsigned bits = hits(i); bits != 0)
            return i + static_cast<size_t>(__builtin_ctz(bits));
    if (i > nLast)
        return std::string_view::npos;
    if (nLast < 15)
        return FindBytePairPlain(sText, i, nLast, pair); // fewer than 16 places in all
    // The last places once more as sixteen ending at nLast, those before i masked off: one
    // step where a place at a time would take up to fifteen.
    const size_t j = nLast - 15;
    if (const unsigned bits = hits(j) >> (i - j); bits != 0)
        return i + static_cast<size_t>(__builtin_ctz(bits));
    return std::string_view::npos;
}

} // namespace detail
#endif

inline size_t FindBytePair(std::string_view sText, size_t nFrom, size_t nLast, const BytePair& pair)
{
#if defined(__SSE2__)
    if (pair.cSecond[0] == pair.cSecond[1] && pair.cSecond[0] == pair.cSecond[2])
        return detail::FindBytePairSse2<true>(sText, nFrom, nLast, pair);
    return detail::FindBytePairSse2<false>(sText, nFrom, nLast, pair);
#else
    return FindBytePairPlain(sText, nFrom, nLast, pair);
#endif
}

} // namespace text
