/*
 * Exercises OutputTree on the real disk. The tests open a tree on a path in a temporary folder,
 * write by relative path, and then look at the result with plain file calls rather than through
 * the tree. Open has to succeed before a write can, since relative paths are resolved from the
 * root descriptor it stores. Links, owners and modes are set up behind the tree's back, and a
 * refusal is judged by the returned Status and, where it matters, by what is on the disk
 * afterwards.
 */
#include "platform/FileSystem.h"
#include "platform/OutputTree.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_support::ReadAll;
using testing_support::TempDir;

TEST(OutputTree, CreatesTheRootAndTheFoldersOnTheWay)
{
    TempDir dir;
    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.File("out/reports")).ok());
    ASSERT_TRUE(tree.Write("a/b/page.html.txt", "one").ok());
    // The folders exist by now: mkdirat reports EEXIST, which is accepted, and the file is
    // replaced.
    ASSERT_TRUE(tree.Write("a/b/page.html.txt", "two").ok());
    ASSERT_TRUE(tree.Write("top.txt", "three").ok());
    EXPECT_EQ(ReadAll(dir.File("out/reports/a/b/page.html.txt")), "two");
    EXPECT_EQ(ReadAll(dir.File("out/reports/top.txt")), "three");
    struct stat st;
    ASSERT_EQ(::stat(dir.File("out/reports/a/b").c_str(), &st), 0);
    // The umask may take bits from 0755 but not add any, so only bits outside it count: 0700
    // passes, 0775 would leave 0020 and fail.
    EXPECT_EQ(st.st_mode & 0777 & ~0755u, 0u) << "never wider than 0755";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out/reports/a/b")), {}),
              1)
        << "no temporary file may stay behind";
}

TEST(OutputTree, NeverWritesThroughALinkPlantedBelowTheRoot)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("out"));
    std::filesystem::create_directories(dir.File("victim"));
    ASSERT_EQ(::symlink(dir.File("victim").c_str(), dir.File("out/a").c_str()), 0);
    std::string keep = dir.Write("victim-file.txt", "keep");
    ASSERT_EQ(::symlink(keep.c_str(), dir.File("out/page.txt").c_str()), 0);

    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.File("out")).ok());
    // Creating "a" reports EEXIST for the link, which is let through; it is the openat with
    // O_NOFOLLOW that then refuses it.
    Status st = tree.Write("a/page.txt", "report");
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.ToString().find("out/a"), std::string::npos) << st.ToString();
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("victim")));
    // A link in place of the file itself is replaced, not written through.
    ASSERT_TRUE(tree.Write("page.txt", "report").ok());
    EXPECT_EQ(ReadAll(keep), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("out/page.txt")));
}

// Paths are checked part by part, and an empty part is refused like "..", which covers the leading
// slash, the doubled slash and the empty path. Folders before the bad part are already made by
// then: "a/../../x.txt" leaves "a" behind, but no file.
TEST(OutputTree, RefusesPathsThatLeaveTheRoot)
{
    TempDir dir;
    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.Path()).ok());
    for (const char* rel : { "../x.txt", "a/../../x.txt", "/x.txt", "a//x.txt", "" })
        EXPECT_FALSE(tree.Write(rel, "x").ok()) << rel;
}

// Open creates what is missing, but a name already taken by a regular file cannot become a folder.
TEST(OutputTree, RefusesARootThatIsAFile)
{
    TempDir dir;
    OutputTree tree(RealFileSystem());
    EXPECT_FALSE(tree.Open(dir.Write("file", "x")).ok());
}

// The root and the folders on the way to it: the user's own link is followed, another user's
// link at the root or on the way is not, and nothing is made behind it.
TEST(OutputTree, FollowsOnlyTheUsersOwnLinksToTheRoot)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("private"));
    std::filesystem::create_directory_symlink(dir.File("private"), dir.File("mine"));
    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.File("mine/reports")).ok());
    ASSERT_TRUE(tree.Write("page.txt", "report").ok());
    EXPECT_EQ(ReadAll(dir.File("private/reports/page.txt")), "report");

    // Giving a link to another user takes privileges; without them the checks above have still
    // run, and only the rest is skipped.
    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    std::filesystem::create_directory_symlink(dir.File("private"), dir.File("theirs"));
    ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("theirs")));
    // The foreign link stands as the root itself, as the parent of an existing folder, and above a
    // folder still to be made. Reusing the opened tree is fine: a failed Open returns before it
    // touches the descriptor held.
    for (const char* s : { "theirs", "theirs/reports", "theirs/new/reports" }) {
        const Status st = tree.Open(dir.File(s));
        EXPECT_EQ(st.Reason(), "a link of another user is not followed") << s;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("private/new")));
}

// A report below the root that the user made private stays private when it is written again.
TEST(OutputTree, AReplacedReportKeepsItsBits)
{
    TempDir dir;
    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.Path()).ok());
    ASSERT_TRUE(tree.Write("page.txt", "one").ok());
    ASSERT_EQ(::chmod(dir.File("page.txt").c_str(), 0600), 0);
    ASSERT_TRUE(tree.Write("page.txt", "two").ok());
    struct stat st;
    ASSERT_EQ(::stat(dir.File("page.txt").c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must match exactly.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A file written piece by piece goes through the same folders and links rules as Write (both
// open the folders the same way), and replaces the old file only once it is whole.
TEST(OutputTree, AFileWrittenPieceByPieceReplacesTheOldOnlyWhenWhole)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("out"));
    std::string keep = dir.Write("victim-file.txt", "keep");
    ASSERT_EQ(::symlink(keep.c_str(), dir.File("out/linked.txt").c_str()), 0);
    OutputTree tree(RealFileSystem());
    ASSERT_TRUE(tree.Open(dir.File("out")).ok());
    // Builds the writer for WriteFrom. With bFail it hands over 100004 bytes and then returns
    // false before " two", although the sink accepted every piece. The inner lambda copies bFail
    // because it outlives the call that made it.
    auto pieces = [](bool bFail) {
        return [bFail](ByteSink& sink) {
            return sink.Write("one ") && sink.Write(std::string(100000, 'x')) && !bFail
                && sink.Write(" two");
        };
    };
    const std::string sWhole = "one " + std::string(100000, 'x') + " two";

    ASSERT_TRUE(tree.WriteFrom("a/page.txt", pieces(false)).ok());
    EXPECT_EQ(ReadAll(dir.File("out/a/page.txt")), sWhole);
    ASSERT_TRUE(tree.Write("a/page.txt", "old").ok());
    // The sink has no problem of its own to report here, so WriteFrom makes an error with the
    // target's path and abandons the replacement.
    const Status failed = tree.WriteFrom("a/page.txt", pieces(true));
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.ToString().find("out/a/page.txt"), std::string::npos) << failed.ToString();
    EXPECT_EQ(ReadAll(dir.File("out/a/page.txt")), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("out/a")), {}), 1)
        << "no temporary file may stay behind";

    ASSERT_TRUE(tree.WriteFrom("linked.txt", pieces(false)).ok());
    EXPECT_EQ(ReadAll(keep), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("out/linked.txt")));
    // Refused while the folders are being opened, before the writer is called.
    EXPECT_FALSE(tree.WriteFrom("../x.txt", pieces(false)).ok());
}
