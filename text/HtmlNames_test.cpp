/*
 * Checks the name lookup in both directions: each number's text must give that number back, and
 * near misses of it must not.
 */
#include "text/HtmlNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlNames, EveryNameAndNothingElse)
{
    // Starts at 1, as entry 0 has an empty text, for which size() - 1 would wrap around.
    for (size_t n = 1; n < static_cast<size_t>(text::HtmlName::Count); ++n) {
        const auto name = static_cast<text::HtmlName>(n);
        const std::string_view sText = text::HtmlNameText(name);
        EXPECT_EQ(text::HtmlNameOf(sText), name) << sText;
        // The same bytes but one (the last, the middle), longer or shorter: none of it.
        for (const size_t i : { sText.size() - 1, sText.size() / 2 }) {
            std::string s(sText);
            // The flip can yield another real name ("h2" becomes "h3"), so the result need only
            // differ from this one.
            s[i] ^= 1;
            EXPECT_NE(text::HtmlNameOf(s), name) << s;
        }
        EXPECT_NE(text::HtmlNameOf(std::string(sText) + "x"), name) << sText;
        EXPECT_NE(text::HtmlNameOf(sText.substr(1)), name) << sText;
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
    for (const char* s : others)
        EXPECT_EQ(text::HtmlNameOf(s), text::HtmlName::Other) << s;
    // The length of 4 keeps the NUL in the view; without it the text would end as "div" and match.
    EXPECT_EQ(text::HtmlNameOf(std::string_view("div\0", 4)), text::HtmlName::Other);
}

} // namespace
