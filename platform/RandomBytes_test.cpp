#include "platform/RandomBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two draws of 16 bytes agree, or stay all zero, only when nothing was drawn at all.
TEST(RandomBytes, FillsEveryDraw)
{
    unsigned char a[16] = {};
    unsigned char b[16] = {};
    platform::RandomBytes(a, sizeof a);
    platform::RandomBytes(b, sizeof b);
    const unsigned char zero[16] = {};
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    EXPECT_NE(std::memcmp(a, zero, sizeof a), 0);
}

} // namespace
