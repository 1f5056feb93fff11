#include "text/ControlEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeControls, ShowsTerminalControlsAsOctalAndKeepsEverythingElse)
{
    const struct
    {
        std::string_view sIn, sOut;
    } cases[] = {
        { "site/index.html", "site/index.html" },
        { "a\x1b]0;title\x07.html", "a\\033]0;title\\007.html" },
        { "line\nbreak\r\t", "line\\012break\\015\\011" },
        { std::string_view("nul\0x", 5), "nul\\000x" },
        { "del\x7f", "del\\177" },
        { "\xc3\xa4.html", "\xc3\xa4.html" }, // UTF-8 "ä" stays
        { "\xe2\x82\xac", "\xe2\x82\xac" }, // UTF-8 euro sign: 82 inside it is no control
        { "\xc2\x9b\x32J", "\\302\\2332J" }, // U+009B, CSI in UTF-8, then "2J"
        { "\x9b\x32J", "\\2332J" }, // a raw C1 byte, then "2J"
        { "\xe4.html", "\xe4.html" }, // Latin-1 "ä" stays
        { "\xc2", "\xc2" }, // a cut sequence is a plain byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::EscapeControls(c.sIn), c.sOut) << c.sIn;
}

} // namespace
