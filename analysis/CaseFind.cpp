#include "analysis/CaseFind.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Bit 5 set for a letter of the pattern: ORing it into a text byte maps both cases of that
// letter, and only they, onto the pattern letter's lower-case code.
inline unsigned char FoldMask(char c)
{
    return (c >= 'A' && c <= 'Z') ? 0x20 : 0x00;
}

inline bool MatchesAt(const char* p, std::string_view sUpperFind)
{
    for (size_t k = 0; k < sUpperFind.size(); ++k) {
        const char c = sUpperFind[k];
        if (static_cast<char>(p[k] | FoldMask(c)) != static_cast<char>(c | FoldMask(c)))
            return false;
    }
    return true;
}

} // namespace

int32_t FindCase(std::string_view sText, int32_t iStart, std::string_view sUpperFind)
{
    const size_t nFrom = iStart < 1 ? 0 : static_cast<size_t>(iStart) - 1;
    const size_t m = sUpperFind.size();
    if (m == 0 || nFrom > sText.size() || sText.size() - nFrom < m)
        return 0;
    const char* base = sText.data();
    const size_t nLast = sText.size() - m; // last index where an occurrence may begin
    // Candidates must match the first and the last pattern byte; only they are compared whole.
    const char cFirst = sUpperFind.front();
    const char cEnd = sUpperFind.back();
    const auto mFirst = static_cast<char>(FoldMask(cFirst));
    const auto mEnd = static_cast<char>(FoldMask(cEnd));
    const auto wFirst = static_cast<char>(cFirst | mFirst);
    const auto wEnd = static_cast<char>(cEnd | mEnd);
    size_t i = nFrom;
#if defined(__SSE2__)
    const __m128i vMaskFirst = _mm_set1_epi8(mFirst);
    const __m128i vMaskEnd = _mm_set1_epi8(mEnd);
    const __m128i vFirst = _mm_set1_epi8(wFirst);
    const __m128i vEnd = _mm_set1_epi8(wEnd);
    for (; i + 16 <= nLast + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + m - 1));
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, vMaskFirst), vFirst),
                                          _mm_cmpeq_epi8(_mm_or_si128(b, vMaskEnd), vEnd));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
        while (bits != 0) {
            const auto k = static_cast<size_t>(__builtin_ctz(bits));
            if (MatchesAt(base + i + k, sUpperFind))
                return static_cast<int32_t>(i + k) + 1;
            bits &= bits - 1;
        }
    }
#endif
    for (; i <= nLast; ++i) {
        if (static_cast<char>(base[i] | mFirst) == wFirst
            && static_cast<char>(base[i + m - 1] | mEnd) == wEnd && MatchesAt(base + i, sUpperFind))
            return static_cast<int32_t>(i) + 1;
    }
    return 0;
}
