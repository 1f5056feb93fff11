#include "text/SipHash.h"

#include <cstring>

namespace text {

namespace {

inline uint64_t Rotl(uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct SipState
{
    uint64_t v0, v1, v2, v3;

    void Round()
    {
        v0 += v1;
        v1 = Rotl(v1, 13);
        v1 ^= v0;
        v0 = Rotl(v0, 32);
        v2 += v3;
        v3 = Rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotl(v1, 17);
        v1 ^= v2;
        v2 = Rotl(v2, 32);
    }
};

inline uint64_t LoadLittle(const unsigned char* p, size_t n)
{
    uint64_t w = 0;
    for (size_t i = 0; i < n; ++i)
        w |= static_cast<uint64_t>(p[i]) << (8 * i);
    return w;
}

// The last nTail (0 to 7) bytes of a text of n bytes ending at pEnd, as LoadLittle gives them.
// Most texts hashed are short URLs, whose tail a loop of unknown length took a mispredicted
// branch or two to read; here a few loads that stay inside the text, shifted into place, do it.
inline uint64_t LoadTail(const unsigned char* pEnd, size_t n, size_t nTail)
{
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (nTail == 0)
        return 0;
    if (n >= 8) {
        // The eight bytes that end the text: the tail is their top nTail bytes.
        uint64_t w;
        std::memcpy(&w, pEnd - 8, 8);
        return w >> (64 - 8 * nTail);
    }
    const unsigned char* p = pEnd - nTail; // the whole text is the tail
    if (nTail >= 4) {
        // Two loads of four bytes, which overlap when the tail is shorter than eight.
        uint32_t nLow;
        uint32_t nHigh;
        std::memcpy(&nLow, p, 4);
        std::memcpy(&nHigh, pEnd - 4, 4);
        return uint64_t { nLow } | (uint64_t { nHigh } << (8 * (nTail - 4)));
    }
    // One to three bytes: the first, the middle and the last, some of them the same.
    return uint64_t { p[0] } | (uint64_t { p[nTail / 2] } << (8 * (nTail / 2)))
        | (uint64_t { p[nTail - 1] } << (8 * (nTail - 1)));
#else
    (void)n;
    return LoadLittle(pEnd - nTail, nTail);
#endif
}

template<int C, int D> uint64_t SipHash(const SipKey& key, std::string_view sText)
{
    SipState s { key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull,
                 key.k0 ^ 0x6c7967656e657261ull, key.k1 ^ 0x7465646279746573ull };
    const auto* p = reinterpret_cast<const unsigned char*>(sText.data());
    const size_t n = sText.size();
    const size_t nWords = n / 8;
    for (size_t i = 0; i < nWords; ++i, p += 8) {
        uint64_t m;
        std::memcpy(&m, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        m = __builtin_bswap64(m);
#endif
        s.v3 ^= m;
        for (int r = 0; r < C; ++r)
            s.Round();
        s.v0 ^= m;
    }
    // The last word holds the remaining bytes and, in its top byte, the length modulo 256.
    const uint64_t m = LoadTail(p + n % 8, n, n % 8) | (static_cast<uint64_t>(n & 0xff) << 56);
    s.v3 ^= m;
    for (int r = 0; r < C; ++r)
        s.Round();
    s.v0 ^= m;
    s.v2 ^= 0xff;
    for (int r = 0; r < D; ++r)
        s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

} // namespace

uint64_t SipHash13(const SipKey& key, std::string_view sText)
{
    return SipHash<1, 3>(key, sText);
}

uint64_t SipHash24(const SipKey& key, std::string_view sText)
{
    return SipHash<2, 4>(key, sText);
}

} // namespace text
