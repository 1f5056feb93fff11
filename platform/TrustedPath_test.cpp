/*
 * Builds real folders and links in a temporary directory and checks where ResolveTrustedPath ends,
 * or the reason it gives for stopping. Each test makes its own tree, so none depends on another's.
 * The checks that need a link or folder of another user are passed over, with the reason printed,
 * where NoOtherUser gives one.
 */
#include "platform/TrustedPath.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using testing_support::TempDir;

namespace {

// The folder a place's descriptor holds, as a path.
std::string FolderOf(const TrustedPlace& place)
{
    // The kernel's own name for the open folder has no links in it, so a match shows the folder
    // truly reached and not the spelling asked for.
    return std::filesystem::read_symlink(place.PinnedFolder()).string();
}

} // namespace

TEST(TrustedPath, FollowsTheUsersOwnLinksEverywhereOnTheWay)
{
    TempDir dir;
    std::filesystem::create_directories(dir.File("real/sub"));
    dir.Write("real/sub/file", "x");
    std::filesystem::create_directory_symlink("real", dir.File("folderlink"));
    std::filesystem::create_symlink("sub/file", dir.File("real/filelink"));
    // Three links lie on this way: chain, then folderlink in the middle of its text, then filelink
    // at the end, whose text is relative to real and not to where the walk began.
    std::filesystem::create_symlink(dir.File("folderlink/filelink"), dir.File("chain"));

    TrustedPlace place;
    ASSERT_TRUE(ResolveTrustedPath(dir.File("chain"), place).ok());
    EXPECT_EQ(FolderOf(place), dir.File("real/sub"));
    EXPECT_EQ(place.Name(), "file");
    EXPECT_TRUE(place.Exists());
    EXPECT_TRUE(place.ReachedThroughLink());

    ASSERT_TRUE(ResolveTrustedPath(dir.File("folderlink/sub/new"), place).ok());
    EXPECT_EQ(FolderOf(place), dir.File("real/sub"));
    EXPECT_FALSE(place.Exists());
    EXPECT_FALSE(place.ReachedThroughLink()) << "a link on the way, not at the end";

    // The closing slash asks for the folder itself, so the place is sub with the name ".".
    ASSERT_TRUE(ResolveTrustedPath(dir.File("real/sub/../sub/"), place).ok());
    EXPECT_EQ(place.Name(), ".");
    EXPECT_EQ(FolderOf(place), dir.File("real/sub"));
}

TEST(TrustedPath, RefusesLinksOthersMaySteer)
{
    struct Case
    {
        const char* sName;
        mode_t nFolderMode; // of the folder holding the link
        bool bOtherOwner; // the link belongs to nobody
        const char* sPath; // below the test folder
        const char* sReason; // empty: followed
    };
    const Case cases[] = {
        { "own link in a private folder", 0700, false, "shared/link", "" },
        { "own link in a sticky shared folder", 01777, false, "shared/link", "" },
        { "own link in a folder all may write", 0777, false, "shared/link",
          "a link in a folder others may write to is not followed" },
        { "own link in a folder its group may write", 0770, false, "shared/link",
          "a link in a folder others may write to is not followed" },
        { "another user's link at the end", 0700, true, "shared/link",
          "a link of another user is not followed" },
        { "another user's link in a middle part", 0700, true, "shared/dirlink/file",
          "a link of another user is not followed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        // Only this row is passed over; the rows with the user's own links still run.
        if (c.bOtherOwner && !testing_support::NoOtherUser().empty()) {
            std::printf("skipped \"%s\": %s\n", c.sName, testing_support::NoOtherUser().c_str());
            continue;
        }
        TempDir dir;
        std::filesystem::create_directories(dir.File("target"));
        dir.Write("target/file", "secret");
        std::filesystem::create_directory(dir.File("shared"));
        std::filesystem::create_symlink(dir.File("target/file"), dir.File("shared/link"));
        std::filesystem::create_directory_symlink(dir.File("target"), dir.File("shared/dirlink"));
        if (c.bOtherOwner) {
            ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("shared/link")));
            ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("shared/dirlink")));
        }
        // chmod sets exactly these bits, where the umask could have taken some away at creation.
        ASSERT_EQ(::chmod(dir.File("shared").c_str(), c.nFolderMode), 0);
        TrustedPlace place;
        const Status st = ResolveTrustedPath(dir.File(c.sPath), place);
        if (c.sReason[0] == '\0') {
            ASSERT_TRUE(st.ok()) << st.ToString();
            EXPECT_EQ(FolderOf(place), dir.File("target"));
        } else if (IsPrivateGroup(::getegid()) && c.nFolderMode == 0770) {
            // The 0770 row depends on the machine: where the process's group is the user's private
            // one, group write lets in no one else and the link is followed.
            EXPECT_TRUE(st.ok()) << "the group is the user's own private group";
        } else {
            EXPECT_FALSE(st.ok());
            EXPECT_EQ(st.Reason(), c.sReason);
            EXPECT_EQ(place.Folder(), -1);
        }
    }
}

// Each link puts one new part in the place of the one taken, so the parts never run out; the walk
// stops at the 41st link, one over the default limit.
TEST(TrustedPath, ALoopOfLinksEnds)
{
    TempDir dir;
    std::filesystem::create_symlink("b", dir.File("a"));
    std::filesystem::create_symlink("a", dir.File("b"));
    TrustedPlace place;
    const Status st = ResolveTrustedPath(dir.File("a"), place);
    EXPECT_EQ(st.Reason(), "too many links");
}

TEST(TrustedPath, MakesMissingFoldersOnlyInTheUsersOwn)
{
    TempDir dir;
    FolderMaking making;
    making.bMake = true;
    making.nMode = 0700;
    making.bExact = true;
    // Under umask 0 mkdir takes no bits away. The old mask is put back before the first ASSERT,
    // which on failure would leave the test with the mask still changed.
    const mode_t nOld = ::umask(0);
    TrustedPlace place;
    const Status st = ResolveTrustedPath(dir.File("a/b/c"), place, true, making);
    ::umask(nOld);
    ASSERT_TRUE(st.ok()) << st.ToString();
    for (const char* s : { "a", "a/b", "a/b/c" }) {
        struct stat facts;
        ASSERT_EQ(::stat(dir.File(s).c_str(), &facts), 0);
        EXPECT_EQ(facts.st_mode & 07777, 0700u) << s << ": exactly 0700 under umask 000";
    }

    // The folder a is now open to all and not sticky. The refusal comes before mkdirat, so new
    // must not be there afterwards.
    ASSERT_EQ(::chmod(dir.File("a").c_str(), 0777), 0);
    EXPECT_EQ(ResolveTrustedPath(dir.File("a/new"), place, true, making).Reason(),
              "others may write to the folder it would be in");
    EXPECT_FALSE(std::filesystem::exists(dir.File("a/new")));

    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    // Back to 0755, so that the owner is what is left to refuse.
    ASSERT_EQ(::chmod(dir.File("a").c_str(), 0755), 0);
    ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("a")));
    // The refusal is for new, the first missing part; deeper is not reached.
    EXPECT_EQ(ResolveTrustedPath(dir.File("a/new/deeper"), place, true, making).Reason(),
              "the folder it would be in belongs to another user");
    EXPECT_FALSE(std::filesystem::exists(dir.File("a/new")));
}
