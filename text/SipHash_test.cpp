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

TEST(SipHash, TheKeyChangesTheValue)
{
    const SipKey other { kKey.k0, kKey.k1 ^ 1 };
    EXPECT_NE(SipHash13(kKey, "images/a.gif"), SipHash13(other, "images/a.gif"));
    EXPECT_NE(SipHash13(kKey, std::string_view("a\0", 2)), SipHash13(kKey, "a"));
}
