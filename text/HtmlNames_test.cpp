#include "text/HtmlNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlNames, EveryNameAndNothingElse)
{
    for (size_t n = 1; n < static_cast<size_t>(text::HtmlName::Count); ++n) {
        const auto name = static_cast<text::HtmlName>(n);
        const std::string_view sText = text::HtmlNameText(name);
        EXPECT_EQ(text::HtmlNameOf(sText), name) << sText;
        EXPECT_TRUE(text::HtmlNameIs(name, sText)) << sText;
        // The same bytes but one, longer or shorter: none of it.
        std::string s(sText);
        s.back() ^= 1;
        EXPECT_FALSE(text::HtmlNameIs(name, s)) << s;
        EXPECT_FALSE(text::HtmlNameIs(name, std::string(sText) + "x")) << sText;
        EXPECT_FALSE(text::HtmlNameIs(name, sText.substr(1))) << sText;
    }
    const char* others[] = { "",
                             "abbr",
                             "DIV",
                             "di",
                             "divx",
                             "xdiv",
                             "a b",
                             "annotation-xmlx",
                             "foreignObject",
                             "animatetransforms",
                             "mtext2",
                             "h7",
                             "\xef\xbf\xbd" };
    for (const char* s : others) {
        EXPECT_EQ(text::HtmlNameOf(s), text::HtmlName::Other) << s;
        EXPECT_FALSE(text::HtmlNameIs(text::HtmlName::Other, s)) << s;
    }
    EXPECT_EQ(text::HtmlNameOf(std::string_view("div\0", 4)), text::HtmlName::Other);
}

} // namespace
