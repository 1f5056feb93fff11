/*
 * Checks the conversion between a list of strings and one delimited text, in both directions,
 * through IniAccess. Two tables of cases pin down splitting and joining separately, a third test
 * covers the limits on list length, and the last feeds the output of Array2String into
 * String2Array and expects the same list. A txtLim of 94 or 34 is the character code of the caret
 * or the double quote that encloses a piece, and -1 means no delimiter. The tests share no state,
 * as each builds its own IniAccess.
 */
#include "platform/FileSystem.h"
#include "settings/IniAccess.h"

#include <gtest/gtest.h>

#include <stdexcept>

using List = std::vector<std::string>;

TEST(String2Array, SplitsTrimsAndHonoursDelimiters)
{
    struct Case
    {
        const char* name;
        std::string sep, s;
        int16_t txtLim;
        bool bPreserve;
        List want;
    };
    // The delimiter has two effects that the cases keep apart: it protects separators, and it is
    // removed when it encloses a piece. In "x^a,b^y,z" the comma between the carets does not
    // split, yet the carets stay because they are not at the ends of the piece. With 94 + 256 =
    // 350, whose low byte is 94, the comma is still protected but the carets remain. An empty text
    // gives one empty element, not an empty list.
    const Case cases[] = {
        { "empty text", ",", "", 94, false, { "" } },
        { "empty separator keeps the text whole", "", " a,\tb ", 94, false, { " a,\tb " } },
        { "trailing separator", ",", "a,b,", -1, false, { "a", "b", "" } },
        { "a single separator", ",", ",", -1, false, { "", "" } },
        { "adjacent separators", ";", "color:red;;x", -1, false, { "color:red", "", "x" } },
        { "white space around pieces", ",", " a\t, b", -1, false, { "a", "b" } },
        { "control characters and NUL trimmed",
          ",",
          std::string("\0a\r\n,b", 6),
          -1,
          false,
          { "a", "b" } },
        { "separator of several characters", "::", "a::b:c", -1, false, { "a", "b:c" } },
        { "command line with a quoted path",
          " ",
          "\"/home/u/my page.html\" x",
          34,
          false,
          { "/home/u/my page.html", "x" } },
        { "two paths", " ", "/a.html /b.html", 34, false, { "/a.html", "/b.html" } },
        { "unclosed delimiter ends at the next separator",
          " ",
          "\"a b",
          34,
          false,
          { "\"a", "b" } },
        { "a piece of one delimiter stays", ",", "^,x", 94, false, { "^", "x" } },
        { "a piece of two delimiters becomes empty", ",", "^^,x", 94, false, { "", "x" } },
        { "preserved quotes", " ", "\"a b\" c", 34, true, { "\"a b\"", "c" } },
        { "no delimiter: every separator splits", " ", "\"a b\"", -1, false, { "\"a", "b\"" } },
        { "delimiter in the middle protects but stays",
          ",",
          "x^a,b^y,z",
          94,
          false,
          { "x^a,b^y", "z" } },
        { "only the first stretch of a piece is honoured",
          ",",
          "^a^^b,c^",
          94,
          false,
          { "^a^^b", "c^" } },
        { "txtLim above 255 delimits but never removes",
          ",",
          "^a,b^,c",
          94 + 256,
          false,
          { "^a,b^", "c" } },
        { "the joined position splits back", ",", "1200,-45", 94, false, { "1200", "-45" } },
        { "an enclosed text splits back without carets",
          ",",
          "^a,b^,^^",
          94,
          false,
          { "a,b", "" } },
    };
    IniAccess ini { platform::RealFileSystem() };
    for (const Case& c : cases) {
        // The list starts with old content, so a call that appended to it instead of replacing it
        // would fail the comparison.
        List got { "previous", "content" };
        ini.String2Array(got, c.sep, c.s, c.txtLim, c.bPreserve);
        EXPECT_EQ(got, c.want) << c.name;
    }
}

TEST(Array2String, JoinsAndEnclosesWhatIsNotNumeric)
{
    struct Case
    {
        const char* name;
        List ss;
        std::string sep;
        int16_t txtLim;
        std::string want;
    };
    // Numeric elements are joined bare and others are enclosed. Blanks around a number are kept
    // and do not count against it, but blanks alone are no number: " 2 " stays bare while "  "
    // becomes "^  ^".
    const Case cases[] = {
        { "window position", { "1200", "-45" }, ",", 94, "1200,-45" },
        { "one element, no separator", { "x" }, ",", 94, "^x^" },
        { "empty element", { "" }, ",", 94, "^^" },
        { "numbers of every form",
          { "1.5", " 2 ", "+3e-2", "-.5", "7." },
          ",",
          94,
          "1.5, 2 ,+3e-2,-.5,7." },
        { "not numbers",
          { "1,5", "0x1F", "1e", "--1", ".", "1.2.3", "  " },
          ";",
          94,
          "^1,5^;^0x1F^;^1e^;^--1^;^.^;^1.2.3^;^  ^" },
        { "no delimiter: plain join", { "a", "", "b c" }, ", ", -1, "a, , b c" },
        { "nothing is escaped", { "a^b", "c,d" }, ",", 94, "^a^b^,^c,d^" },
    };
    IniAccess ini { platform::RealFileSystem() };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Array2String(c.ss, c.sep, c.txtLim), c.want) << c.name;
}

TEST(Array2String, RefusesAnEmptyListAndOneTooLong)
{
    IniAccess ini { platform::RealFileSystem() };
    EXPECT_THROW(ini.Array2String({}, ",", 94), std::out_of_range);
    // 32767 is the largest int16_t value: a list of 32768 elements is refused, and the next line
    // shows that 32767 still pass.
    EXPECT_THROW(ini.Array2String(List(32768, "1"), ",", 94), std::length_error);
    EXPECT_EQ(ini.Array2String(List(32767, "1"), "", -1).size(), 32767u);
}

TEST(ListStrings, JoinedListsSplitBack)
{
    // Elements free of separators and carets come back as they were joined.
    IniAccess ini { platform::RealFileSystem() };
    // The second list joins to "^a^,^^,^b c^,3.5", so the round trip covers enclosed, empty and
    // bare pieces in one text.
    const List lists[] = { { "1200", "-45" }, { "a", "", "b c", "3.5" }, { "x y" } };
    for (const List& ss : lists) {
        List back;
        ini.String2Array(back, ",", ini.Array2String(ss, ",", 94), 94, false);
        EXPECT_EQ(back, ss);
    }
}
