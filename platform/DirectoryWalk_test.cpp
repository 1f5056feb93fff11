#include "platform/DirectoryWalk.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace platform;
using testing_support::TempDir;

namespace {

bool IsHtml(std::string_view sName)
{
    return MatchesPattern("*.html", std::string(sName));
}

// The paths found below dir, relative to it and sorted.
std::vector<std::string> Walked(const TempDir& dir, bool bHidden, bool bFollowLinks,
                                std::vector<Status>* failures = nullptr)
{
    std::vector<std::string> files;
    std::vector<Status> ignored;
    WalkDirectory(dir.Path(), { bHidden, bFollowLinks, IsHtml }, files,
                  failures ? *failures : ignored);
    for (std::string& s : files)
        s = s.substr(dir.Path().size() + 1);
    std::sort(files.begin(), files.end());
    return files;
}

void MakeTree(const TempDir& dir)
{
    std::filesystem::create_directories(dir.File("sub/deeper"));
    std::filesystem::create_directories(dir.File(".hidden"));
    std::filesystem::create_directories(dir.File("elsewhere"));
    dir.Write("a.html", "");
    dir.Write("B.HTML", "");
    dir.Write("notes.txt", "");
    dir.Write(".secret.html", "");
    dir.Write("sub/c.html", "");
    dir.Write("sub/deeper/d.html", "");
    dir.Write(".hidden/e.html", "");
    dir.Write("elsewhere/f.html", "");
    ASSERT_EQ(::symlink("elsewhere", dir.File("sub/linked").c_str()), 0);
    ASSERT_EQ(::symlink("../a.html", dir.File("sub/link.html").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere.html", dir.File("dangling.html").c_str()), 0);
    // A link back up: followed, it must not make the walk run in circles.
    ASSERT_EQ(::symlink("..", dir.File("sub/deeper/up").c_str()), 0);
}

} // namespace

TEST(WalkDirectory, FindsWantedFilesAtEveryDepthSkippingHiddenEntriesAndFolderLinks)
{
    TempDir dir;
    MakeTree(dir);
    EXPECT_EQ(Walked(dir, false, false),
              (std::vector<std::string> { "B.HTML", "a.html", "elsewhere/f.html", "sub/c.html",
                                          "sub/deeper/d.html", "sub/link.html" }));
}

TEST(WalkDirectory, TakesHiddenEntriesAndFollowsFolderLinksWhenAsked)
{
    TempDir dir;
    MakeTree(dir);
    EXPECT_EQ(Walked(dir, true, false),
              (std::vector<std::string> { ".hidden/e.html", ".secret.html", "B.HTML", "a.html",
                                          "elsewhere/f.html", "sub/c.html", "sub/deeper/d.html",
                                          "sub/link.html" }));
    // elsewhere/ is reached directly and through sub/linked; the tree again through up/: each
    // folder is walked once, by whichever way comes first.
    std::vector<std::string> found = Walked(dir, false, true);
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(std::count_if(found.begin(), found.end(),
                            [](const std::string& s) { return s.ends_with("f.html"); }),
              1);
}

TEST(WalkDirectory, NamesAFolderThatCannotBeReadAndGoesOn)
{
    TempDir dir;
    std::vector<std::string> files;
    std::vector<Status> failures;
    WalkDirectory(dir.File("missing"), {}, files, failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].ToString().find("missing"), std::string::npos);
    EXPECT_TRUE(files.empty());
}

TEST(MatchesPattern, IgnoresCaseAndTakesTheWholeName)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        { "*.html", "a.html", true },       { "*.html", "A.HTML", true },
        { "*.html", "a.html.bak", false },  { "*.htm", "a.html", false },
        { "page?.php", "page1.PHP", true }, { "[ab].x", "B.X", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}
