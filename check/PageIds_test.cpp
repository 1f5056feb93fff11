/*
 * Pins down which names a page offers to fragments, how a fragment is matched against them, and
 * which fragments are left unchecked. The page samples mix quoting, letter case, broken markup and
 * raw text, and the lookups run on a small list sorted by hand.
 */
#include "check/PageIds.h"

#include <gtest/gtest.h>

TEST(IdsOfPage, EveryIdAndAnchorNameOutsideCommentsAndRawText)
{
    // "single" stands on two elements but is expected once, and "unclosed" is not expected, since
    // the page ends inside its tag. The expected list is in byte order, so the capital of "Head"
    // comes before every small letter.
    const std::string sPage = "<!DOCTYPE html><title id=t>x</title>"
                              "<h1 ID=\"Head\">a</h1><p class=x id='single' data-id=no>b</p>"
                              "<a name=anchor href=x>c</a><div name=not-an-anchor></div>"
                              "<!-- <p id=commented> --><script>x = '<p id=scripted>'</script>"
                              "<STYLE>p::after { content: '<b id=styled>' }</STYLE>"
                              "<img id = spaced src=y><br/id=afterslash><p id=\"two words\">"
                              "<p id=single>again</p><p id=\"a&amp;b\"><p id=caf&eacute;>"
                              "<p id=\"unclosed";
    // Character references are decoded, as a browser reads the page.
    const std::vector<std::string> expected
        = { "Head",   "a&b",    "afterslash", "anchor",   "caf\xc3\xa9",
            "single", "spaced", "t",          "two words" };
    EXPECT_EQ(IdsOfPage(sPage), expected);
}

TEST(IdsOfPage, PagesThatEndMidwayGiveWhatCameBefore)
{
    // These inputs only have to be read to their end without a crash; what they give is not
    // compared here.
    for (const char* s : { "<", "<p", "<p id", "<p id=", "<p id=\"x", "<!--", "<script>",
                           "<p id=a><script>", "</", "<a name" })
        EXPECT_NO_FATAL_FAILURE(IdsOfPage(s)) << s;
    // The tag before the script is complete, so its id counts although the script never closes.
    EXPECT_EQ(IdsOfPage("<p id=a><script>"), std::vector<std::string> { "a" });
}

TEST(FragmentFound, AsWrittenThenDecoded)
{
    // The order matters to the binary search: "\xc3" comes before "\xe9" as bytes are compared
    // unsigned.
    const std::vector<std::string> ids = { "a%20b", "caf\xc3\xa9", "caf\xe9", "plain" }; // sorted
    struct Case
    {
        const char* fragment;
        bool bFound;
    } cases[] = {
        { "plain", true },
        { "Plain", false }, // ids are matched with their case
        { "caf%C3%A9", true },
        { "caf%c3%a9", true },
        { "a%20b", true }, // as written first
        { "a b", false },
        { "%zz", false },
        { "missing", false },
        // decoded as UTF-8: an escape that gives an invalid sequence names nothing
        { "caf%E9", false },
        { "caf\xe9", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FragmentFound(ids, c.fragment), c.bFound) << c.fragment;
}

TEST(FragmentIsChecked, TopEmptyAndTextFragmentsAreNot)
{
    EXPECT_FALSE(FragmentIsChecked(""));
    EXPECT_FALSE(FragmentIsChecked("top"));
    EXPECT_FALSE(FragmentIsChecked("TOP"));
    EXPECT_FALSE(FragmentIsChecked(":~:text=word"));
    // An id before the ":~:" does not make the fragment a checked one.
    EXPECT_FALSE(FragmentIsChecked("id:~:text=word"));
    // Only the whole word "top" is exempt, not what begins with it.
    EXPECT_TRUE(FragmentIsChecked("topic"));
    EXPECT_TRUE(FragmentIsChecked("x"));
}
