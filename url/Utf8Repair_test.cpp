/*
 * Runs both repairs of invalid UTF-8 over tables of byte strings and compares each result with the
 * exact bytes expected. The first table covers replacement, where the number of U+FFFD shows how
 * the input was cut into pieces. The second covers escaping, where each byte of a piece stays
 * visible as its own escape.
 */
#include "url/Utf8Repair.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Repair, EachInvalidPieceBecomesOneReplacementCharacter)
{
    const std::string r = "\xEF\xBF\xBD";
    // Some literals are split in two because a hex escape takes every hex digit after it: "\x80b"
    // would be one escape, not a byte and a "b".
    const struct
    {
        const char* pName;
        std::string sIn;
        std::string sOut;
    } cases[] = {
        { "valid text stays", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
          "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" },
        { "lone continuation",
          "a\x80"
          "b",
          "a" + r + "b" },
        { "two continuations", "\x80\x80", r + r },
        { "C0 and C1 never start a sequence", "\xC0\xC1", r + r },
        { "F5 to FF never start a sequence", "\xF5\xFF", r + r },
        { "a lead byte without its continuation", "\xC3(", r + "(" },
        { "three-byte sequence cut after two", "\xE2\x82(", r + "(" },
        { "four-byte sequence cut after three, at the end", "\xF0\x9F\x98", r },
        { "overlong three-byte form", "\xE0\x80\xAF", r + r + r },
        { "surrogate", "\xED\xA0\x80", r + r + r },
        { "past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r },
        { "highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF" },
        { "a lead byte restarts after a cut", "\xE2\xC3\xA9", r + "\xC3\xA9" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(url::WithInvalidUtf8Replaced(c.sIn), c.sOut) << c.pName;
}

TEST(Utf8Repair, EachByteOfAnInvalidPieceCanBeEscapedInstead)
{
    // "%E9\xFF" shows that a percent sign already in the text is not escaped again.
    const struct
    {
        std::string sIn;
        std::string sOut;
    } cases[] = {
        { "a\xC3\xA9"
          "b",
          "a\xC3\xA9"
          "b" },
        { "caf\xE9.html", "caf%E9.html" },
        { "\xE2\x82(\xC3\xA9", "%E2%82(\xC3\xA9" },
        { "\xED\xA0\x80", "%ED%A0%80" },
        { "%E9\xFF", "%E9%FF" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(url::WithInvalidUtf8Escaped(c.sIn), c.sOut) << c.sIn;
}

} // namespace
