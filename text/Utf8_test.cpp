/*
 * Checks the UTF-8 reader in two ways. Two tables name the well-formed and malformed kinds one by
 * one, for whole texts and for single sequences. A last test then runs through millions of short
 * texts and compares the reader with a second decoder, written in another manner so that both are
 * unlikely to share a mistake. That test ties the three functions together: length, code point and
 * validity have to agree on the same bytes.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

TEST(IsValidUtf8, AcceptsWellFormedTextAndRefusesEveryMalformedKind)
{
    // The text is a std::string because a plain literal would end at its first NUL. Some literals
    // below are split in two, since a hex escape takes in every hex digit that follows: "\xac"
    // directly before "89" would be read as one escape.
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
        // Sixteen at a time, on to the first byte from 0x80 among them.
        { "character across sixteen bytes",
          "0123456789abcde\xf0\x9f\x98\x80"
          "0123456789abcdef",
          true },
        { "lone continuation inside sixteen bytes",
          "0123456789\x80"
          "bcdef0123456789abcdef",
          false },
        { "characters then a malformed one inside sixteen",
          "01\xc3\xa4"
          "567\xe2\x82\xac"
          "bc\xc3"
          "f0123456789abcdef",
          false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}

TEST(Utf8SequenceLength, MeasuresEachSequenceAndItsCodePoint)
{
    // Where the length is 0 the code point is a mere placeholder and is not compared.
    struct Case
    {
        const char* name;
        std::string text;
        size_t i;
        size_t length; // 0: no valid sequence at i
        char32_t codePoint;
    } cases[] = {
        { "ascii", "a", 0, 1, U'a' },
        { "NUL", std::string("\0", 1), 0, 1, 0 },
        { "two-byte, lowest", "\xc2\x80", 0, 2, 0x80 },
        { "two-byte", "\xc3\xa4", 0, 2, 0xE4 },
        { "three-byte, lowest", "\xe0\xa0\x80", 0, 3, 0x800 },
        { "three-byte", "\xe2\x82\xac", 0, 3, 0x20AC },
        { "last before the surrogates", "\xed\x9f\xbf", 0, 3, 0xD7FF },
        { "four-byte, lowest", "\xf0\x90\x80\x80", 0, 4, 0x10000 },
        { "four-byte, highest", "\xf4\x8f\xbf\xbf", 0, 4, 0x10FFFF },
        { "inside a text", "ab\xe2\x82\xac.", 2, 3, 0x20AC },
        { "continuation byte inside a character", "\xe2\x82\xac", 1, 0, 0 },
        { "latin-1 byte", "\xe4.gif", 0, 0, 0 },
        { "overlong two-byte", "\xc1\xbf", 0, 0, 0 },
        { "overlong three-byte", "\xe0\x9f\xbf", 0, 0, 0 },
        { "overlong four-byte", "\xf0\x8f\xbf\xbf", 0, 0, 0 },
        { "surrogate", "\xed\xa0\x80", 0, 0, 0 },
        { "beyond U+10FFFF", "\xf4\x90\x80\x80", 0, 0, 0 },
        { "cut short at the end", "ab\xe2\x82", 2, 0, 0 },
        { "cut short before ASCII", "\xe2\x82x", 0, 0, 0 },
        { "bad third byte", "\xf0\x90\xc0\x80", 0, 0, 0 },
        { "F5 lead", "\xf5\x80\x80\x80", 0, 0, 0 },
        { "FF", "\xff", 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const size_t nLength = Utf8SequenceLength(c.text, c.i);
        EXPECT_EQ(nLength, c.length) << c.name;
        // Utf8CodePoint needs one whole valid sequence, as it picks its lead mask by size - 1; an
        // empty view must not reach it.
        if (nLength == c.length && nLength > 0) {
            EXPECT_EQ(Utf8CodePoint(std::string_view(c.text).substr(c.i, nLength)), c.codePoint)
                << c.name;
        }
    }
}

// Every text of one to three bytes, and those of four with every lead and second byte, against
// a reader that decodes the bits first and then refuses what is overlong, a surrogate or beyond
// U+10FFFF: the two agree on the length and code point at the start, and on the text's validity.
TEST(Utf8SequenceLength, AgreesWithDecodingTheBitsForEveryShortText)
{
    // Returns the length of the sequence at the start of s, or 0, and needs a non-empty s. On a
    // return of 0, cp may hold a partial value.
    const auto decode = [](std::string_view s, char32_t& cp) -> size_t {
        const auto c = static_cast<unsigned char>(s[0]);
        if (c < 0x80) {
            cp = c;
            return 1;
        }
        // The length comes from the lead byte alone. C0, C1 and F5 to F7 pass here and fail later
        // by their value: F5 80 80 80 decodes to 0x140000, beyond the limit.
        const size_t nLen = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (nLen == 0 || c > 0xF7 || s.size() < nLen)
            return 0;
        // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four.
        cp = c & (0x7F >> nLen);
        for (size_t k = 1; k < nLen; ++k) {
            const auto b = static_cast<unsigned char>(s[k]);
            if ((b & 0xC0) != 0x80)
                return 0;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point that needs each length, indexed by the length. E0 9F BF decodes
        // to 0x7FF, below 0x800, and is refused as overlong.
        const char32_t nMin[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (cp < nMin[nLen] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return 0;
        return nLen;
    };
    int nMismatches = 0;
    const auto check = [&](std::string_view s) {
        char32_t cpWant = 0;
        const size_t nWant = decode(s, cpWant);
        const size_t nLength = Utf8SequenceLength(s, 0);
        bool bValid = true;
        char32_t cp = 0;
        // Validity of the whole text: sequences are read end to end, and the first that measures 0
        // ends the loop. The bound on i keeps the rest passed to decode non-empty.
        for (size_t i = 0; i < s.size() && bValid;) {
            const size_t n = decode(s.substr(i), cp);
            bValid = n > 0;
            i += n;
        }
        // The test for length 0 comes before Utf8CodePoint, which must not be given an empty
        // sequence.
        const bool bAgree = nLength == nWant
            && (nLength == 0 || Utf8CodePoint(s.substr(0, nLength)) == cpWant)
            && IsValidUtf8(s) == bValid;
        // Every mismatch is counted, but only the first ten are printed, so a broad fault does not
        // flood the output.
        if (!bAgree && ++nMismatches <= 10)
            ADD_FAILURE() << testing::PrintToString(std::string(s));
    };
    // Values for the third and fourth bytes: both sides of the continuation range 80 to BF, 9F and
    // A0 within it, and the extremes. All 256 values in both places would take over four billion
    // texts; these give 64 for each pair of first bytes.
    const unsigned char tails[] = { 0x00, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF };
    char s[4];
    for (int a = 0; a < 256; ++a) {
        s[0] = char(a);
        // Each view covers only the bytes set so far, so the unset rest of s is not read.
        check({ s, 1 });
        for (int b = 0; b < 256; ++b) {
            s[1] = char(b);
            check({ s, 2 });
            for (int c = 0; c < 256; ++c) {
                s[2] = char(c);
                check({ s, 3 });
            }
            for (unsigned char c : tails) {
                s[2] = char(c);
                for (unsigned char d : tails) {
                    s[3] = char(d);
                    check({ s, 4 });
                }
            }
        }
    }
    EXPECT_EQ(nMismatches, 0);
}
