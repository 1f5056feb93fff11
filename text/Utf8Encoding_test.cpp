/*
 * Checks AppendUtf8 by comparing the whole resulting string with literal expected bytes.
 */
#include "text/Utf8Encoding.h"

#include <gtest/gtest.h>

// Each length's first and last code point, so that every boundary between lengths is crossed.
TEST(Utf8Encoding, WritesEachLengthUpToItsBoundary)
{
    const struct
    {
        uint32_t cp;
        const char* sBytes;
    } cases[] = {
        { 0x41, "A" },
        { 0x7F, "\x7F" },
        { 0x80, "\xC2\x80" },
        { 0x7FF, "\xDF\xBF" },
        { 0x800, "\xE0\xA0\x80" },
        { 0xFFFD, "\xEF\xBF\xBD" },
        { 0xFFFF, "\xEF\xBF\xBF" },
        { 0x10000, "\xF0\x90\x80\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases) {
        // Starting with text already in s shows that the bytes are appended and do not replace it.
        std::string s = "x";
        text::AppendUtf8(c.cp, s);
        EXPECT_EQ(s, std::string("x") + c.sBytes) << std::hex << c.cp;
    }
    // Zero stays out of the table because sBytes, a C string, would end at the NUL and expect no
    // byte.
    std::string sNul;
    text::AppendUtf8(0, sNul);
    EXPECT_EQ(sNul, std::string(1, '\0'));
}
