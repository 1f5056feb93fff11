#pragma once
// A keyed hash of short texts that costs a few multiplications: each 16 bytes are mixed with the
// key by one 64 x 64 -> 128-bit product, folded to 64 bits. It spreads ordinary texts as well as
// SipHash does, and its key is drawn per process, but it makes no promise against a page that
// crafts texts to collide: a table hashed by it must bound its worst case itself (the counter of
// analysis/CountingRule.h turns to SipHash when a chain grows long).

#include "text/SipHash.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

namespace quick_hash {

inline uint64_t Load8(const char* p)
{
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline uint64_t Load4(const char* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// The product of a and b, its high half folded onto its low half.
inline uint64_t Mix(uint64_t a, uint64_t b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

constexpr uint64_t kOdd0 = 0x9e3779b97f4a7c15ull;
constexpr uint64_t kOdd1 = 0xd6e8feb86659fd93ull;

} // namespace quick_hash

inline uint64_t QuickHash(const SipKey& key, std::string_view sText)
{
    using namespace quick_hash;
    const char* p = sText.data();
    const size_t n = sText.size();
    uint64_t h = key.k0 ^ (n * kOdd0);
    uint64_t a = 0;
    uint64_t b = 0;
    if (n <= 16) {
        // Two loads that overlap where the text is shorter than both: every byte is in one.
        if (n >= 8) {
            a = Load8(p);
            b = Load8(p + n - 8);
        } else if (n >= 4) {
            a = Load4(p);
            b = Load4(p + n - 4);
        } else if (n > 0) {
            a = (uint64_t(uint8_t(p[0])) << 16) | (uint64_t(uint8_t(p[n / 2])) << 8)
                | uint8_t(p[n - 1]);
        }
    } else {
        size_t i = 0;
        for (; n - i > 16; i += 16)
            h = Mix(Load8(p + i) ^ key.k1, Load8(p + i + 8) ^ h);
        a = Load8(p + n - 16);
        b = Load8(p + n - 8);
    }
    h = Mix(a ^ key.k1, b ^ h);
    return Mix(h ^ kOdd1, key.k0 ^ n);
}

} // namespace text
