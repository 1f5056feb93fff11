#include "text/Utf8.h"

#include <gtest/gtest.h>

TEST(IsValidUtf8, AcceptsWellFormedTextAndRefusesEveryMalformedKind)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        { "empty", "", true },
        { "ascii with NUL", std::string("a\0b", 3), true },
        { "two-byte", "\xc3\xa4", true },
        { "three-byte", "\xe2\x82\xac", true },
        { "four-byte, highest", "\xf4\x8f\xbf\xbf", true },
        { "latin-1 byte", "\xe4.gif", false },
        { "lone continuation", "\x80", false },
        { "overlong two-byte", "\xc0\xaf", false },
        { "overlong three-byte", "\xe0\x80\xaf", false },
        { "overlong four-byte", "\xf0\x80\x80\xaf", false },
        { "surrogate", "\xed\xa0\x80", false },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", false },
        { "cut short at the end", "ab\xe2\x82", false },
        { "cut short before ASCII", "\xe2\x82x", false },
        { "F5 lead", "\xf5\x80\x80\x80", false },
        // Past eight bytes of ASCII, read eight at a time.
        { "after a long ASCII run", "0123456789abcdef\xc3\xa4", true },
        { "malformed after a long ASCII run", "0123456789abcdef\xe4.gif", false },
        { "character across eight bytes",
          "0123456\xe2\x82\xac"
          "89abcdef",
          true },
        { "cut short across eight bytes", "0123456\xe2\x82", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}
