#pragma once
// The search for one byte that mostly stands a few dozen places on: the "<" and ">" of the tag
// walk, the closing quote of an attribute's value. A call of memchr costs more than such a short
// search; here the first 64 places are tested sixteen at a time, inline, and only a byte that
// lies farther goes to memchr, so that a long stretch still costs no more than memchr's pass.
//
// FindByteNear tests with vector instructions where the processor has them; FindByteNearPlain is
// memchr alone. Both give the same answer for every input.

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text {

// The first c in [p, pEnd), or null for none.
inline const char* FindByteNearPlain(const char* p, const char* pEnd, char c)
{
    return p < pEnd ? static_cast<const char*>(std::memchr(p, c, static_cast<size_t>(pEnd - p)))
                    : nullptr;
}

inline const char* FindByteNear(const char* p, const char* pEnd, char c)
{
#if defined(__SSE2__)
    // Only whole blocks of sixteen inside the range are read.
    const __m128i v = _mm_set1_epi8(c);
    for (int k = 0; k < 4 && pEnd - p >= 16; ++k, p += 16) {
        const auto bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), v)));
        if (bits != 0)
            return p + __builtin_ctz(bits);
    }
#endif
    return FindByteNearPlain(p, pEnd, c);
}

} // namespace text
