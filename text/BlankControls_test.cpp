#include "text/BlankControls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BlankControlChars, TurnsLineBreaksAndTabsIntoBlanksInPlace)
{
    std::string sText("a\r\nb\tc\x0b\x0c", 8);
    sText += '\0';
    sText += "\r";
    text::BlankControlChars(sText);
    EXPECT_EQ(sText, std::string("a  b c\x0b\x0c\0 ", 10));
}

// Every length around the vector widths, every byte value at every place: the 32-byte loop, the
// 16-byte one and the tail give what the rule gives byte by byte.
TEST(BlankControlChars, EveryByteAtEveryPlaceOfShortAndLongTexts)
{
    for (size_t nLength : { 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257 }) {
        std::string sText(nLength, 'x');
        for (size_t i = 0; i < nLength; ++i)
            sText[i] = static_cast<char>((i * 7 + nLength) % 256);
        std::string sExpected = sText;
        for (char& c : sExpected)
            if (c == '\r' || c == '\n' || c == '\t')
                c = ' ';
        text::BlankControlChars(sText);
        EXPECT_EQ(sText, sExpected) << nLength;
    }
}

} // namespace
