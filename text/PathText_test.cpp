/*
 * Checks the path splitting and slash folding against tables of literal inputs and results. Each
 * row is checked with EXPECT_EQ, which does not stop the test, and prints its path on a mismatch,
 * so one run shows every row that fails.
 */
#include "text/PathText.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Each path split three ways; the edges are a path in the root, one without "/", one that ends
// in "/" and the empty path.
TEST(PathText, SplitsAPathAtItsLastSlash)
{
    struct Case
    {
        const char* sPath;
        const char* sDirectory;
        const char* sName;
        const char* sFolderWithSlash;
    };
    // In "//c" the last "/" is at index 1: the directory is the one character before it, while the
    // folder form keeps both.
    const Case cases[] = {
        { "/a/b/c.txt", "/a/b", "c.txt", "/a/b/" },
        { "/c.txt", "/", "c.txt", "/" },
        { "c.txt", ".", "c.txt", "" },
        { "a/c.txt", "a", "c.txt", "a/" },
        { "a/b/", "a/b", "", "a/b/" },
        { "/", "/", "", "/" },
        { "//c", "/", "c", "//" },
        { "./c", ".", "c", "./" },
        { "", ".", "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::DirectoryOf(c.sPath), c.sDirectory) << c.sPath;
        EXPECT_EQ(text::NameOf(c.sPath), c.sName) << c.sPath;
        EXPECT_EQ(text::FolderWithSlash(c.sPath), c.sFolderWithSlash) << c.sPath;
    }
}

TEST(PathText, WritesEachRunOfSlashesAsOne)
{
    // Rows without "//" leave by the early copy; the others go through the character loop.
    const std::pair<const char*, const char*> cases[] = {
        { "site//a.html", "site/a.html" },
        { "site//", "site/" },
        { "//a///b", "/a/b" },
        { "//", "/" },
        { "a/./b", "a/./b" },
        { "../a", "../a" },
        { "", "" },
    };
    for (const auto& [sPath, sSingle] : cases)
        EXPECT_EQ(text::WithSingleSlashes(sPath), sSingle) << sPath;
}

} // namespace
