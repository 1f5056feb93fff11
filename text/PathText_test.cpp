#include "text/PathText.h"

#include <gtest/gtest.h>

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

} // namespace
