/*
 * Tests the three steps of the search for missing files: reducing a target to a local path,
 * joining it to a folder, and looking it up. The first two are checked on plain text; the last
 * uses a temporary folder holding one subfolder and one file.
 */
#include "cli/LocalReferences.h"
#include "tests/TempDir.h"
#include "tests/TestDisk.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::TempDir;

TEST(LocalPathOf, CutsQueryAndFragmentDecodesAndSkipsWhatIsNotLocal)
{
    struct Case
    {
        const char* target;
        // Nothing here means the target is not local or has an empty path, as with "?only=query".
        std::optional<std::string> path;
    } cases[] = {
        { "a.html", "a.html" },
        { "sub/b.png?v=2", "sub/b.png" },
        { "c.html#part", "c.html" },
        { "d.html?x=1#y", "d.html" },
        { "e%20f.html", "e f.html" },
        { "%C3%A4.gif", "\xc3\xa4.gif" },
        { "100%.html", "100%.html" },
        { "%4", "%4" },
        { "%zz.html", "%zz.html" },
        { "/root.css", "/root.css" },
        { "../up.html", "../up.html" },
        { "  spaced.html\t", "spaced.html" },
        { "\"img/q.png?v=1\"", "img/q.png" },
        { "'img/q.png'", "img/q.png" },
        { "\"img/q.png'", "\"img/q.png'" },
        { "http://example.org/a", std::nullopt },
        { "HTTPS://example.org/a", std::nullopt },
        { "mailto:a@b", std::nullopt },
        { "javascript:void(0)", std::nullopt },
        { "//cdn.example/x.js", std::nullopt },
        { "#top", std::nullopt },
        { "?only=query", std::nullopt },
        { "", std::nullopt },
        { "a:b/c", std::nullopt }, // a scheme "a"
        { "1a:b", "1a:b" }, // a scheme begins with a letter
        { "a/b:c", "a/b:c" }, // "/" before the ":": a path
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalPathOf(c.target), c.path) << c.target;
}

TEST(ResolveLocalPath, TakesRootedPathsFromTheRootAndOthersFromThePageFolder)
{
    EXPECT_EQ(ResolveLocalPath("img/a.png", "site/sub", "site"), "site/sub/img/a.png");
    EXPECT_EQ(ResolveLocalPath("img/a.png", "", "site"), "img/a.png");
    EXPECT_EQ(ResolveLocalPath("img/a.png", "/", "site"), "/img/a.png");
    EXPECT_EQ(ResolveLocalPath("/css/a.css", "site/sub", "site"), "site/css/a.css");
    // The same as the case before, but with a root ending in "/", which must not be doubled.
    EXPECT_EQ(ResolveLocalPath("/css/a.css", "site/sub", "site/"), "site/css/a.css");
    EXPECT_EQ(PageFolderOf("site/sub/p.html"), "site/sub");
    EXPECT_EQ(PageFolderOf("p.html"), "");
    EXPECT_EQ(PageFolderOf("/p.html"), "/");
}

TEST(FindMissingReferences, NamesEachMissingLocalTargetOnceInListOrder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("img"));
    dir.Write("img/here.png", "");
    Findings f;
    // The page itself is not written to disk; only the folder part of its path matters to the
    // search.
    f.sFile = dir.File("page.html");
    f.outcome = PageOutcome::Scanned;
    // "gone.html" is also among the images below and must be reported once. "img" is a folder and
    // counts as existing, and the http target is not local.
    f.links = { { "gone.html", 2 }, { "img", 1 }, { "http://x/gone", 1 } };
    f.images = { { "gone.html", 1 }, { "img/here.png", 1 }, { "img/there.png", 1 } };
    f.css = { { "/site.css", 1 } };
    // The function is named like a missing file but must not be looked up. "%00x" decodes to a
    // path holding a NUL, which must be reported as missing.
    f.scripts = { { ScriptEntry::Kind::Function, "gone.js", "a" },
                  { ScriptEntry::Kind::Source, "js/gone.js", "" },
                  { ScriptEntry::Kind::Source, "%00x", "" } };
    std::vector<MissingReference> missing;
    FindMissingReferences(testing_support::TestDisk(), f, "/nowhere-root", missing);
    // The length 2 in the last entry is needed, as a string built from the bare literal would end
    // at the NUL. The comparison covers the order and all three fields.
    const std::vector<MissingReference> expected = {
        { "gone.html", dir.File("gone.html"), f.sFile },
        { "img/there.png", dir.File("img/there.png"), f.sFile },
        { "/site.css", "/nowhere-root/site.css", f.sFile },
        { "js/gone.js", dir.File("js/gone.js"), f.sFile },
        { "%00x", dir.Path() + "/" + std::string("\0x", 2), f.sFile },
    };
    EXPECT_EQ(missing, expected);
}
