#include "text/SipHash.h"

#include <gtest/gtest.h>

#include <string>

using text::SipHash13;
using text::SipHash24;
using text::SipKey;

namespace {

// The published vectors: key bytes 00..0f, message bytes 00..(length - 1).
const SipKey kKey { 0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull };

std::string Message(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>(i);
    return s;
}

} // namespace

TEST(SipHash, PublishedVectorsOfBothVariants)
{
    struct Case
    {
        size_t nLength;
        uint64_t n13, n24;
    };
    // Lengths around the word boundaries: no full word, a full word without a tail, the
    // longest tail, and several words.
    const Case cases[] = {
        { 0, 0xabac0158050fc4dcull, 0x726fdb47dd0e0e31ull },
        { 1, 0xc9f49bf37d57ca93ull, 0x74f839c593dc67fdull },
        { 7, 0xd3927d989bb11140ull, 0xab0200f58b01d137ull },
        { 8, 0x369095118d299a8eull, 0x93f5f5799a932462ull },
        { 15, 0xd320d86d2a519956ull, 0xa129ca6149be45e5ull },
        { 63, 0x9d199062b7bbb3a8ull, 0x958a324ceb064572ull },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SipHash13(kKey, Message(c.nLength)), c.n13) << "length " << c.nLength;
        EXPECT_EQ(SipHash24(kKey, Message(c.nLength)), c.n24) << "length " << c.nLength;
    }
}

namespace {

// SipHash-1-3 as the paper defines it, a byte at a time: the reference for every length, since
// the published vectors name only a few lengths and the hash reads a text's last bytes in
// several ways by their number.
uint64_t SipHash13Bytewise(const SipKey& key, const std::string& s)
{
    auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    uint64_t v0 = key.k0 ^ 0x736f6d6570736575ull, v1 = key.k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = key.k0 ^ 0x6c7967656e657261ull, v3 = key.k1 ^ 0x7465646279746573ull;
    auto round = [&] {
        v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
        v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
    };
    for (size_t i = 0; i <= s.size(); i += 8) {
        uint64_t m = 0;
        const bool bLast = s.size() - i < 8;
        for (size_t k = 0; k < 8 && i + k < s.size(); ++k)
            m |= static_cast<uint64_t>(static_cast<unsigned char>(s[i + k])) << (8 * k);
        if (bLast)
            m |= static_cast<uint64_t>(s.size() & 0xff) << 56;
        v3 ^= m, round(), v0 ^= m;
        if (bLast)
            break;
    }
    v2 ^= 0xff;
    round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

} // namespace

TEST(SipHash, EveryLengthAndPlaceAsTheBytewiseDefinition)
{
    // The text at several places of a larger one, and alone in a block of its own (where the
    // sanitizer build sees a read beyond its end).
    std::string sBytes;
    for (int i = 0; i < 300; ++i)
        sBytes += static_cast<char>((i * 131 + 7) & 0xff);
    for (size_t nFrom : { 0, 1, 5, 8, 13 })
        for (size_t n = 0; n <= 70; ++n) {
            const std::string s = sBytes.substr(nFrom, n);
            const uint64_t nWant = SipHash13Bytewise(kKey, s);
            EXPECT_EQ(SipHash13(kKey, std::string_view(sBytes).substr(nFrom, n)), nWant)
                << "length " << n << " from " << nFrom;
            EXPECT_EQ(SipHash13(kKey, s), nWant) << "length " << n;
        }
    EXPECT_EQ(SipHash13Bytewise(kKey, Message(15)), 0xd320d86d2a519956ull);
}

TEST(SipHash, TheKeyChangesTheValue)
{
    const SipKey other { kKey.k0, kKey.k1 ^ 1 };
    EXPECT_NE(SipHash13(kKey, "images/a.gif"), SipHash13(other, "images/a.gif"));
    EXPECT_NE(SipHash13(kKey, std::string_view("a\0", 2)), SipHash13(kKey, "a"));
}
