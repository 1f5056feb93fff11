/*
 * Tests the attribute reader at two levels: ReadAttrValue is called directly with positions, and
 * ParseTag gets its tag text through ReadTag, which prepares it as a page's tag. ParseTag delimits
 * values with its own helpers and does not call ReadAttrValue, so a change to one is not checked
 * by the cases of the other; the two must be kept in agreement by hand.
 */
#include "analysis/TagAttributes.h"

#include "analysis/TagWalk.h"
#include "tests/CountedTexts.h"
#include "text/BlankControls.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TestTally;

struct AttrCase
{
    const char* sName;
    std::string sTag;
    int32_t nEquals; // position of the "=" on entry
    bool bResult;
    int32_t nPos; // after the call, when bResult
    int32_t nEnd;
};

// For an unquoted value nPos is the place just before it, and at the end of the tag nEnd is one
// past the last character: "A HREF=x.htm" has 12 characters and gives 7 and 13. Empty quotes
// succeed with neighbouring positions, 8 and 9.
TEST(ReadAttrValue, DelimitsQuotedAndUnquotedValues)
{
    const AttrCase cases[] = {
        { "single quotes", "A HREF='x.htm'", 7, true, 8, 14 },
        { "double quotes", "A HREF=\"x.htm\"", 7, true, 8, 14 },
        { "blanks after the =", "A HREF =  'x'", 8, true, 11, 13 },
        { "unquoted, ends at blank", "A HREF=x.htm TARGET=_top", 7, true, 7, 13 },
        { "unquoted, runs to the end", "A HREF=x.htm", 7, true, 7, 13 },
        { "empty quotes", "A HREF=''", 7, true, 8, 9 },
        { "nothing after the =", "A HREF=", 7, false, 0, 0 },
        { "only blanks after the =", "A HREF=   ", 7, false, 0, 0 },
        { "unclosed quote", "A HREF='x.htm", 7, false, 0, 0 },
        { "single quote inside double", "A TITLE=\"it's\" X", 8, true, 9, 14 },
        { "double quote inside single", "A TITLE='say \"hi\"' X", 8, true, 9, 18 },
    };
    for (const AttrCase& c : cases) {
        // Goes in as the position of the "=" and comes back as the start delimiter, so each row
        // needs a fresh copy.
        int32_t nPos = c.nEquals;
        int32_t nEnd = -1;
        const bool bResult = ReadAttrValue(c.sTag, static_cast<int32_t>(c.sTag.size()), nPos, nEnd);
        EXPECT_EQ(bResult, c.bResult) << c.sName;
        // After a false result the positions mean nothing, so the zeros in those rows are never
        // compared.
        if (c.bResult && bResult) {
            EXPECT_EQ(nPos, c.nPos) << c.sName;
            EXPECT_EQ(nEnd, c.nEnd) << c.sName;
        }
    }
}

TEST(ReadAttrValue, ScanForTheStartStopsAtTheGivenLength)
{
    // Only the first 7 characters count as the tag: the value behind them is not reached.
    int32_t nPos = 7;
    int32_t nEnd = 0;
    // The "=" is at 7, so the first step to 8 already passes the limit; with a limit of 9 the x
    // would be found.
    EXPECT_FALSE(ReadAttrValue("A HREF= x", 7, nPos, nEnd));
}

// sTag (without "<" and ">") as the only tag of a page, read as the main walk reads it: line
// breaks and tabs turned into blanks, blanks around the tag text removed.
struct ReadTag
{
    // Only the blank character separates attributes for ParseTag, so the rows with a tab or a line
    // break depend on the blanking done here.
    explicit ReadTag(const std::string& sTag) : sContent("<" + sTag + ">")
    {
        text::BlankControlChars(sContent);
        TagCursor walk(sContent);
        // This call also moves the cursor to the tag, so TagText may only be read after it. It
        // must succeed even for "<>".
        EXPECT_TRUE(walk.NextTag());
        found = ParseTag(walk.TagText(), css.tally);
    }
    // Kept as a member because found holds views of the tag's text, which the tests read after the
    // constructor has returned.
    std::string sContent;
    // A new tally for each tag, so no count carries over from one row to the next.
    TestTally css;
    TagTargets found;
};

// A tag text and what ParseTag must take from it; an empty string stands both for an absent
// attribute and for an empty value.
struct TagCase
{
    const char* sName;
    std::string sTag; // without "<" and ">"
    std::string sLink;
    std::string sImage;
    std::vector<std::string> css;
};

// The reader goes through STYLE, BACKGROUND and then HREF or SRC, whatever their order in the tag.
// So an unclosed BACKGROUND quote loses even an SRC written before it, and SRC replaces a
// BACKGROUND already taken, while SRC='' leaves it in place.
TEST(ParseTag, LinkTargetsImageSourcesAndInlineStyles)
{
    // The odd results follow from plain searching. In "A TITLE=' HREF=y' HREF='x'" the first "
    // HREF" is the one inside the title; its value has no opening quote and runs to the next
    // blank, giving "y'". A tag text beginning with "!--" is of no link or image kind, so its HREF
    // and SRC are ignored, but BACKGROUND is read for any tag.
    const TagCase cases[] = {
        { "A HREF single quotes", "A HREF='index.htm'", "index.htm", "", {} },
        { "A HREF double quotes", "A HREF=\"index.htm\"", "index.htm", "", {} },
        { "lower case", "a href='x.htm'", "x.htm", "", {} },
        { "blanks around =", "A HREF = 'x.htm'", "x.htm", "", {} },
        { "unquoted then more", "A HREF=x.htm TARGET=_top", "x.htm", "", {} },
        { "unquoted last", "A HREF=x.htm", "x.htm", "", {} },
        { "empty quotes", "A HREF=''", "", "", {} },
        { "nothing after =", "A HREF=", "", "", {} },
        { "blank value", "A HREF=' '", "", "", {} },
        { "unclosed quote", "A HREF='x.htm", "", "", {} },
        { "double quotes inside single", "A HREF='a\"b'", "a\"b", "", {} },
        { "single quote inside double", "A HREF=\"a'b\"", "a'b", "", {} },
        { "A without HREF", "A NAME='top'", "", "", {} },
        { "ABBR is no A tag", "ABBR TITLE='x' HREF='y'", "", "", {} },
        { "closing tag", "/A HREF='x'", "", "", {} },
        { "only blanks", "   ", "", "", {} },
        { "line break after the name", "A\r\nHREF='x.htm'", "x.htm", "", {} },
        { "tab after the name", "A\tHREF='x.htm'", "x.htm", "", {} },
        { "blanks around the tag text", "  A HREF='x.htm'  ", "x.htm", "", {} },
        { "IMG SRC", "IMG SRC='a.gif' WIDTH=10", "", "a.gif", {} },
        { "IMG SRC unquoted with /", "IMG SRC=a.gif/", "", "a.gif/", {} },
        { "IMG ALT before SRC", "IMG ALT='x' SRC='a.gif'", "", "a.gif", {} },
        { "SRCSET matches SRC", "IMG SRCSET='a.gif 2x' SRC='b.gif'", "", "a.gif 2x", {} },
        { "INPUT SRC", "INPUT TYPE='image' SRC='go.gif'", "", "go.gif", {} },
        { "AREA HREF", "AREA SHAPE=rect HREF='map.htm'", "map.htm", "", {} },
        { "BASE HREF", "BASE HREF='http://x/'", "http://x/", "", {} },
        { "BODY BACKGROUND", "BODY BACKGROUND='bg.jpg'", "", "bg.jpg", {} },
        { "IMG SRC replaces BACKGROUND", "IMG BACKGROUND='a.gif' SRC='b.gif'", "", "b.gif", {} },
        { "IMG BACKGROUND alone", "IMG BACKGROUND='a.gif'", "", "a.gif", {} },
        { "IMG empty SRC keeps BACKGROUND", "IMG BACKGROUND='a.gif' SRC=''", "", "a.gif", {} },
        { "A with both", "A HREF='x.htm' BACKGROUND='y.gif'", "x.htm", "y.gif", {} },
        { "STYLE after HREF",
          "A HREF='x.htm' STYLE='background:url(a.gif)'",
          "x.htm",
          "",
          { "a.gif=1" } },
        { "STYLE before HREF",
          "A STYLE='background:url(a.gif)' HREF='x.htm'",
          "x.htm",
          "",
          { "a.gif=1" } },
        { "empty STYLE", "A STYLE='' HREF='x.htm'", "x.htm", "", {} },
        { "unclosed STYLE quote stops the tag",
          "P STYLE='color:red BACKGROUND=bg.gif",
          "",
          "",
          {} },
        { "unclosed BACKGROUND quote stops the tag",
          "IMG SRC='b.gif' BACKGROUND='a.gif",
          "",
          "",
          {} },
        { "LINK stylesheet is a link", "LINK REL='stylesheet' HREF='s.css'", "s.css", "", {} },
        { "alternate stylesheet", "LINK REL='alternate stylesheet' HREF='s.css'", "s.css", "", {} },
        { "commented BODY keeps BACKGROUND", "!-- BODY BACKGROUND='x.gif'", "", "x.gif", {} },
        { "commented A gives nothing", "!-- A HREF='x.htm'", "", "", {} },
        { "commented IMG gives nothing", "!-- IMG SRC='x.gif'", "", "", {} },
        { "case of the value kept", "A HREF='Index.HTM'", "Index.HTM", "", {} },
        { "first = after the name", "A HREF TITLE='t'", "t", "", {} },
        { "HREF inside another value", "A TITLE=' HREF=y' HREF='x'", "y'", "", {} },
        { "further < inside the tag", "A <B HREF='x'", "x", "", {} },
    };
    for (const TagCase& c : cases) {
        ReadTag tag(c.sTag);
        EXPECT_EQ(tag.found.sLink, c.sLink) << c.sName;
        EXPECT_EQ(tag.found.sImage, c.sImage) << c.sName;
        // Checked in every row, so a tag without a STYLE attribute must also leave the tally
        // empty.
        EXPECT_EQ(tag.css.Dump(), c.css) << c.sName;
    }
}

// ParseTag has to return before it looks at the first character, which an empty tag text does not
// have.
TEST(ParseTag, NothingBetweenTheBracketsGivesEmptyOutputs)
{
    ReadTag tag("");
    EXPECT_EQ(tag.found.sLink, "");
    EXPECT_EQ(tag.found.sImage, "");
}

} // namespace
