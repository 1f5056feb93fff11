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

} // namespace
