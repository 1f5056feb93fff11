#include "platform/DirectoryWalk.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace platform;
using testing_support::TempDir;

namespace {

bool IsHtml(std::string_view sName)
{
    return MatchesPattern("*.html", std::string(sName));
}

// The paths found below sRoot on the disk folders, relative to it and sorted.
std::vector<std::string> Walked(FolderListing& folders, const std::string& sRoot, bool bHidden,
                                bool bFollowLinks, std::vector<Status>* failures = nullptr)
{
    std::vector<std::string> files;
    std::vector<Status> ignored;
    WalkDirectory(folders, sRoot, { bHidden, bFollowLinks, IsHtml }, files,
                  failures ? *failures : ignored);
    for (std::string& s : files)
        s = s.substr(sRoot.size() + 1);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Walked(const TempDir& dir, bool bHidden, bool bFollowLinks,
                                std::vector<Status>* failures = nullptr)
{
    return Walked(RealFileSystem(), dir.Path(), bHidden, bFollowLinks, failures);
}

// The tree of MakeTree below /site of a disk in memory.
void MakeTree(MemoryDisk& disk)
{
    for (const char* s :
         { "/site", "/site/sub", "/site/sub/deeper", "/site/.hidden", "/site/elsewhere" })
        disk.AddFolder(s);
    for (const char* s : { "a.html", "B.HTML", "notes.txt", ".secret.html", "sub/c.html",
                           "sub/deeper/d.html", ".hidden/e.html", "elsewhere/f.html" })
        disk.AddFile(std::string("/site/") + s, "");
    disk.AddLink("/site/sub/linked", "../elsewhere");
    disk.AddLink("/site/sub/link.html", "../a.html");
    disk.AddLink("/site/dangling.html", "nowhere.html");
    disk.AddLink("/site/sub/deeper/up", "..");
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

// The same tree on the real disk and on the disk in memory, walked the same way.
TEST(WalkDirectory, FindsWantedFilesAtEveryDepthSkippingHiddenEntriesAndFolderLinks)
{
    TempDir dir;
    MakeTree(dir);
    MemoryDisk memory;
    MakeTree(memory);
    const std::vector<std::string> want
        = { "B.HTML",       "a.html", "elsewhere/f.html", "sub/c.html", "sub/deeper/d.html",
            "sub/link.html" };
    EXPECT_EQ(Walked(dir, false, false), want);
    EXPECT_EQ(Walked(memory, "/site", false, false), want);
}

TEST(WalkDirectory, TakesHiddenEntriesAndFollowsFolderLinksWhenAsked)
{
    TempDir dir;
    MakeTree(dir);
    MemoryDisk memory;
    MakeTree(memory);
    struct Disk
    {
        FolderListing& folders;
        std::string sRoot;
    };
    for (const Disk& disk : { Disk { RealFileSystem(), dir.Path() }, Disk { memory, "/site" } }) {
        SCOPED_TRACE(disk.sRoot);
        EXPECT_EQ(Walked(disk.folders, disk.sRoot, true, false),
                  (std::vector<std::string> { ".hidden/e.html", ".secret.html", "B.HTML", "a.html",
                                              "elsewhere/f.html", "sub/c.html", "sub/deeper/d.html",
                                              "sub/link.html" }));
        // elsewhere/ is reached directly and through sub/linked; the tree again through up/:
        // each folder is walked once, by whichever way comes first.
        std::vector<std::string> found = Walked(disk.folders, disk.sRoot, false, true);
        EXPECT_EQ(found.size(), 6u);
        EXPECT_EQ(std::count_if(found.begin(), found.end(),
                                [](const std::string& s) { return s.ends_with("f.html"); }),
                  1);
    }
}

TEST(WalkDirectory, NamesAFolderThatCannotBeReadAndGoesOn)
{
    TempDir dir;
    std::vector<std::string> files;
    std::vector<Status> failures;
    WalkDirectory(RealFileSystem(), dir.File("missing"), {}, files, failures);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].ToString().find("missing"), std::string::npos);
    EXPECT_TRUE(files.empty());
}

// A folder below the root that cannot be opened or listed is one failure naming it, as the
// walk spells it; the rest of the tree is still found.
TEST(WalkDirectory, AFolderThatFailsBelowTheRootIsNamedAndTheRestIsWalked)
{
    for (const FaultyFileSystem::Op op :
         { FaultyFileSystem::Op::OpenFolder, FaultyFileSystem::Op::ListFolder }) {
        MemoryDisk memory;
        MakeTree(memory);
        FaultyFileSystem faulty(memory);
        faulty.FailOn(op, "/site/sub");
        std::vector<Status> failures;
        EXPECT_EQ(Walked(faulty, "/site", false, false, &failures),
                  (std::vector<std::string> { "B.HTML", "a.html", "elsewhere/f.html" }));
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].ToString(), "read folder '/site/sub': injected failure");
    }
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

TEST(MatchesPathPattern, KeepsEachWildcardWithinOnePartAndRespectsCase)
{
    struct Case
    {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        { "site/*.html", "site/a.html", true },     { "site/*.html", "site/sub/a.html", false },
        { "*/index.html", "a/index.html", true },   { "*/index.html", "a/b/index.html", false },
        { "site/*/*.html", "site/b/c.html", true }, { "site/?.html", "site/ab.html", false },
        { "site/[ab].html", "site/b.html", true },  { "site/a.html", "site/A.HTML", false },
        { "site/a.html", "site/a.html", true },     { "site/a?html", "site/a/html", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesPathPattern(c.pattern, c.path), c.matches) << c.pattern << " " << c.path;
}

namespace {

// Makes nDepth folders named sName inside each other below sRoot, through descriptors (the path
// may grow longer than one call takes), with a page "deep.html" in the last; returns the path
// of the last folder.
std::string MakeDeepFolders(const std::string& sRoot, const std::string& sName, size_t nDepth)
{
    int fd = ::open(sRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string sPath = sRoot;
    for (size_t i = 0; i < nDepth && fd >= 0; ++i) {
        EXPECT_EQ(::mkdirat(fd, sName.c_str(), 0700), 0);
        const int child = ::openat(fd, sName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
        sPath += "/" + sName;
    }
    const int page = ::openat(fd, "deep.html", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::write(page, "<a href=\"x\">", 12), 12);
    ::close(page);
    ::close(fd);
    return sPath;
}

} // namespace

// A tree deeper than the limit: the walk neither recurses nor crashes; the folder past the
// limit is one failure, and everything above it is found.
TEST(WalkDirectory, AFolderPastTheDepthLimitIsAFailureOfThatFolder)
{
    TempDir dir;
    MakeDeepFolders(dir.Path(), "d", kMaxWalkDepth + 20);
    std::vector<Status> failures;
    std::vector<std::string> files;
    WalkDirectory(RealFileSystem(), dir.Path(), { false, false, IsHtml }, files, failures);
    EXPECT_TRUE(files.empty()) << "the page lies below the limit";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Reason(), "more than 512 folders deep");
    // The failure names the first folder not entered: the limit's depth below the root.
    EXPECT_EQ(failures[0].Path().size(), dir.Path().size() + 2 * kMaxWalkDepth);

    TempDir shallow;
    MakeDeepFolders(shallow.Path(), "d", kMaxWalkDepth - 1);
    EXPECT_EQ(Walked(shallow, false, false, &failures).size(), 1u);
}

// A page whose path is longer than one system call takes is found and read, not called gone.
TEST(WalkDirectory, APageBelowAPathLongerThanTheSystemLimitIsRead)
{
    TempDir dir;
    const std::string sFolder = MakeDeepFolders(dir.Path(), std::string(200, 'n'), 24);
    ASSERT_GT(sFolder.size(), 4096u);
    std::vector<Status> failures;
    const std::vector<std::string> files = Walked(dir, false, false, &failures);
    EXPECT_TRUE(failures.empty()) << failures[0].ToString();
    ASSERT_EQ(files.size(), 1u);
    const std::string sPage = dir.Path() + "/" + files[0];
    EXPECT_EQ(RealFileSystem().KindOf(sPage), FileKind::Regular);
    std::string sContent;
    int64_t nLength = 0;
    const Status st = RealFileSystem().ReadFile(sPage, 100, sContent, nLength);
    EXPECT_TRUE(st.ok()) << st.ToString();
    EXPECT_EQ(sContent, "<a href=\"x\">");
}

namespace {

// The walk gives the files in the byte order of their whole paths, as if they were all found
// first and sorted, also where a folder's name is the start of a file's ("a" and "a.html",
// "a-b.html", "a0.html": "-" and "." sort before "/", "0" after it), on the disk in memory and
// the real one; and it lists a folder only when it comes to it.
TEST(FolderWalk, GivesTheFilesInTheByteOrderOfTheirPathsAsItComesToThem)
{
    const std::vector<std::string> folders = { "a", "a.b", "a/z", "b", "B" };
    const std::vector<std::string> files
        = { "a.html",   "a-b.html", "a0.html", "a/x.html", "a/z/y.html", "a/y.html",  "a.b/c.html",
            "b/a.html", "B/a.html", "Z.html",  "_.html",   "a/z.html",   "a/z0.html", "a/z-.html" };
    std::vector<std::string> want;
    for (const std::string& s : files)
        want.push_back("/site/" + s);
    std::sort(want.begin(), want.end());

    MemoryDisk disk;
    disk.AddFolder("/site");
    for (const std::string& s : folders)
        disk.AddFolder("/site/" + s);
    for (const std::string& s : files)
        disk.AddFile("/site/" + s, "");
    std::vector<std::string> memory;
    std::vector<Status> failures;
    WalkDirectory(disk, "/site", { false, false, IsHtml }, memory, failures);
    EXPECT_EQ(memory, want);
    EXPECT_TRUE(failures.empty());

    TempDir dir;
    for (const std::string& s : folders)
        std::filesystem::create_directories(dir.Path() + "/" + s);
    for (const std::string& s : files)
        close(open((dir.Path() + "/" + s).c_str(), O_CREAT | O_WRONLY, 0600));
    std::vector<std::string> real;
    WalkDirectory(RealFileSystem(), dir.Path(), { false, false, IsHtml }, real, failures);
    for (std::string& s : real)
        s = "/site" + s.substr(dir.Path().size());
    EXPECT_EQ(real, want);

    // The first file comes before the folders after it are listed: one made meanwhile is found.
    FolderWalk walk(disk, "/site", { false, false, IsHtml });
    std::string sFile;
    Status failure;
    ASSERT_EQ(walk.Next(sFile, failure), FolderWalk::Step::File);
    EXPECT_EQ(sFile, want.front());
    disk.AddFile("/site/b/late.html", "");
    std::vector<std::string> rest;
    while (walk.Next(sFile, failure) == FolderWalk::Step::File)
        rest.push_back(sFile);
    EXPECT_NE(std::find(rest.begin(), rest.end(), "/site/b/late.html"), rest.end());
}

// The walk says which file it listed through a link, so that only the others are read without
// asking their kind first.
TEST(FolderWalk, SaysWhichFileItListedAsALink)
{
    TempDir dir;
    const std::string page = dir.Write("a.html", "<p>");
    ASSERT_EQ(::symlink(page.c_str(), (dir.Path() + "/b.html").c_str()), 0);
    dir.Write("c.html", "<p>");
    FolderWalk walk(RealFileSystem(), dir.Path(), { false, false, IsHtml });
    std::string sFile;
    Status failure;
    std::vector<std::pair<std::string, bool>> seen;
    while (walk.Next(sFile, failure) == FolderWalk::Step::File)
        seen.emplace_back(sFile.substr(dir.Path().size()), walk.FileWasLink());
    const std::vector<std::pair<std::string, bool>> want
        = { { "/a.html", false }, { "/b.html", true }, { "/c.html", false } };
    EXPECT_EQ(seen, want);
}

} // namespace
