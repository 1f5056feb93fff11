#include "platform/MemoryDisk.h"

#include "platform/FaultyFileSystem.h"
#include "platform/ProgramInfo.h"
#include "tests/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr uint32_t kUser = 1000;
constexpr uint32_t kOther = 2000;

// A home of the user's below a root-owned /home, with a folder and a link of another user's.
void MakeHome(MemoryDisk& disk)
{
    disk.AddFolder("/home", 0u);
    disk.AddFolder("/home/u", kUser, 0700);
    disk.AddFolder("/home/other", kOther, 0755);
    disk.AddFile("/home/u/page.html", "<a href=x>");
    disk.AddLink("/home/u/mine", "page.html");
    disk.AddLink("/home/u/theirs", "/home/other", kOther);
}

} // namespace

// The disk in memory answers as the real one does: links followed for reading, a link itself
// is no file, a name taken by a link is taken, and a rename replaces the link, not its target.
TEST(MemoryDisk, LinksAreFollowedForReadingAndReplacedByARename)
{
    MemoryDisk disk(kUser);
    MakeHome(disk);
    EXPECT_EQ(disk.KindOf("/home/u/mine"), FileKind::Regular);
    EXPECT_EQ(disk.EntryKindOf("/home/u/mine"), FileKind::Other);
    EXPECT_EQ(disk.KindOf("/home/u/theirs/../u/./page.html"), FileKind::Regular);
    std::string sContent;
    int64_t nLength = 0;
    ASSERT_TRUE(disk.ReadFile("/home/u/mine", 100, sContent, nLength).ok());
    EXPECT_EQ(sContent, "<a href=x>");
    EXPECT_TRUE(disk.WriteNewFile("/home/u/mine", "x", std::nullopt).IsExists());
    ASSERT_TRUE(disk.WriteNewFile("/home/u/new", "report", 0600u).ok());
    ASSERT_TRUE(disk.Rename("/home/u/new", "/home/u/mine").ok());
    EXPECT_EQ(disk.EntryKindOf("/home/u/mine"), FileKind::Regular);
    EXPECT_EQ(disk.mFiles["/home/u/page.html"], "<a href=x>");
    EXPECT_EQ(disk.FactsAt("/home/u/mine")->nMode, 0600u);

    FaultyFileSystem faulty(disk);
    faulty.FailOn(FaultyFileSystem::Op::ReadFile, "page");
    EXPECT_EQ(faulty.ReadFile("/home/u/page.html", 100, sContent, nLength).Reason(),
              "injected failure");
}

// The rules of who owns what, without root: folders are made 0700 only in the user's own, and
// never through another user's link; a folder of another user's is not the user's own.
TEST(MemoryDisk, FoldersAreMadeAndUsedByTheOwnerRules)
{
    struct Case
    {
        const char* sPath;
        const char* sReason; // of CreateDirectories; empty: made
    };
    const Case cases[] = {
        { "/home/u/.local/share/Linzor", "" },
        { "/home/other/.local", "the folder it would be in belongs to another user" },
        { "/home/u/theirs/Linzor", "a link of another user is not followed" },
        { "/home/u/page.html/x", "Not a directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sPath);
        MemoryDisk disk(kUser);
        MakeHome(disk);
        const Status st = disk.CreateDirectories(c.sPath);
        if (c.sReason[0]) {
            EXPECT_EQ(st.Reason(), c.sReason);
            EXPECT_FALSE(disk.IsFolder("/home/other/.local"));
            continue;
        }
        ASSERT_TRUE(st.ok()) << st.ToString();
        for (const char* s : { "/home/u/.local", "/home/u/.local/share", c.sPath })
            EXPECT_EQ(disk.FactsAt(s)->nMode, 0700u) << s;
        EXPECT_TRUE(disk.CheckOwnFolder(c.sPath).ok());
    }
    MemoryDisk disk(kUser);
    MakeHome(disk);
    EXPECT_EQ(disk.CheckOwnFolder("/home/other").Reason(), "it belongs to another user");
    EXPECT_EQ(disk.CheckOwnFolder("/home/u/theirs").Reason(), "it is a symbolic link");
}

// The per-user folder of the window, chosen on the disk in memory: a data folder in another
// user's home is refused before anything is made there.
TEST(MemoryDisk, TheProgramFolderIsNeverMadeInAnotherUsersHome)
{
    for (const char* sData : { "/home/u/.local/share", "/home/other/.local/share" }) {
        SCOPED_TRACE(sData);
        MemoryDisk disk(kUser);
        MakeHome(disk);
        testing_support::ScopedEnv xdg("XDG_DATA_HOME", sData);
        std::string sFolder;
        const Status st = FindProgramFolder(disk, sFolder);
        if (std::string(sData).starts_with("/home/u/")) {
            ASSERT_TRUE(st.ok()) << st.ToString();
            EXPECT_EQ(sFolder, std::string(sData) + "/Linzor");
        } else {
            EXPECT_EQ(st.Reason(), "the folder it would be in belongs to another user");
            EXPECT_FALSE(disk.IsFolder("/home/other/.local"));
        }
    }
}

// A user who is not root writes only where the folder's bits let them, and never takes over a
// file of another user's: the output and a replacement are refused, and the file stays theirs.
TEST(MemoryDisk, AUserWritesOnlyInTheirFoldersAndTakesNoFileOver)
{
    MemoryDisk disk(kUser);
    MakeHome(disk);
    disk.AddFile("/home/u/theirs.txt", "theirs", kOther);
    std::unique_ptr<OutputStream> output;
    EXPECT_EQ(disk.OpenOutput("/home/other/report.txt", output).Reason(), "Permission denied");
    EXPECT_EQ(disk.OpenOutput("/home/u/theirs.txt", output).Reason(),
              "the file belongs to another user and would become this user's");
    EXPECT_EQ(ReplaceFile(disk, "/home/u/theirs.txt", "mine").Reason(),
              "the file belongs to another user and would become this user's");
    EXPECT_EQ(disk.WriteNewFile("/home/other/x", "x", std::nullopt).Reason(), "Permission denied");
    EXPECT_EQ(disk.mFiles["/home/u/theirs.txt"], "theirs");
    EXPECT_EQ(disk.FactsAt("/home/u/theirs.txt")->nOwner, kOther);
    std::unique_ptr<OutputFolder> tree;
    EXPECT_EQ(disk.OpenOutputFolder("/home/other/out", tree).Reason(), "Permission denied");
    EXPECT_FALSE(disk.IsFolder("/home/other/out"));
}
