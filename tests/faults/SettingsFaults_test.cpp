// Faults while the settings file is read or written: the disk full or a write failing, the file
// unreadable, a folder in its place, a process killed while it writes. The file holds its old
// or its new content, never a broken one. And what others could steer: a private file's mode,
// a link the user made, a link someone else planted.

#include "platform/FaultyFileSystem.h"
#include "settings/IniAccess.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Op = platform::FaultyFileSystem::Op;
using testing_support::ReadAll;

const std::string kOld = "; Linzor\r\n[common]\r\nwp_main=1200,-45\r\n";

class SettingsFault : public ::testing::Test
{
protected:
    SettingsFault() { mIni.IniFile(mFolder.File("Linzor.ini")); }
    std::vector<std::string> Names() const { return mFolder.Names(); }

    testing_support::TempDir mFolder;
    // The real disk, with the faults a test asks for.
    platform::FaultyFileSystem mDisk;
    IniAccess mIni { mDisk };
};

TEST_F(SettingsFault, FailedWritesLeaveTheOldFileWhole)
{
    struct Case
    {
        const char* sName;
        Op op;
    };
    for (const Case& c : { Case { "disk full while writing", Op::WriteNewFile },
                           Case { "rename into place fails", Op::Rename } }) {
        SCOPED_TRACE(c.sName);
        mFolder.Write("Linzor.ini", kOld);
        mDisk.FailOn(c.op, "Linzor.ini");
        mIni.WriteEntry("common", "wp_main", "300,200");
        mIni.WriteEntry("neu", "x", "1");
        mIni.ClearSection("common");
        if (c.op == Op::WriteNewFile)
            mIni.RemNumSection("comm", 0);
        mDisk.FailOn(Op::None);
        EXPECT_EQ(ReadAll(mIni.IniFile()), kOld);
        EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini" }));
        EXPECT_EQ(mIni.ReadEntry("common", "wp_main", ""), "1200,-45");
        // Once the disk has room again, the write goes through.
        mIni.WriteEntry("common", "wp_main", "300,200");
        EXPECT_EQ(mIni.ReadEntry("common", "wp_main", ""), "300,200");
    }
}

// When every rename fails (a file system turned read-only), RemNumSection cannot put its new
// file in place; the settings file stays under its own name with its old content.
TEST_F(SettingsFault, RemNumSectionWithFailingRenamesKeepsTheSettingsFile)
{
    mFolder.Write("Linzor.ini", kOld);
    mDisk.FailOn(Op::Rename, "Linzor.ini");
    mIni.RemNumSection("comm", 0);
    mDisk.FailOn(Op::None);
    EXPECT_EQ(ReadAll(mIni.IniFile()), kOld);
    EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini" }));
}

// A process that dies while RemNumSection writes the new file (here: at the moment it creates
// it) must leave the old or the new settings file under its own name.
TEST_F(SettingsFault, RemNumSectionKilledWhileWritingKeepsTheSettingsFile)
{
    class DyingFileSystem : public platform::FaultyFileSystem
    {
    public:
        platform::Status WriteNewFile(const std::string&, std::string_view,
                                      std::optional<uint32_t>) override
        {
            ::_exit(9);
        }
    };
    mFolder.Write("Linzor.ini", kOld);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DyingFileSystem dying;
        IniAccess dyingIni { dying };
        dyingIni.IniFile(mIni.IniFile());
        dyingIni.RemNumSection("comm", 0);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(ReadAll(mIni.IniFile()), kOld);
}

TEST_F(SettingsFault, UnreadableFileIsNeitherReadNorOverwritten)
{
    mFolder.Write("Linzor.ini", kOld);
    mDisk.FailOn(Op::ReadFile, "Linzor.ini");
    EXPECT_EQ(mIni.ReadEntry("common", "wp_main", "default"), "default");
    std::vector<std::string> list;
    EXPECT_EQ(mIni.GetSections("*", list), 0);
    EXPECT_EQ(list, std::vector<std::string>(1));
    EXPECT_EQ(mIni.GetKeys("common", list), 0);
    // A write that cannot read the file first must not replace it by the one new entry.
    mIni.WriteEntry("common", "wp_main", "1,2");
    mIni.ClearSection("common");
    mIni.CutNumSections("comm", 0);
    mIni.RemNumSection("comm", 0);
    EXPECT_EQ(ReadAll(mIni.IniFile()), kOld);
    EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini" }));
}

TEST_F(SettingsFault, FolderInPlaceOfTheFileStaysAFolder)
{
    std::filesystem::create_directory(mIni.IniFile());
    mFolder.Write("Linzor.ini/inside.txt", "keep");
    EXPECT_EQ(mIni.ReadEntry("common", "wp_main", ""), "");
    mIni.WriteEntry("common", "wp_main", "1,2");
    mIni.ClearSection("common");
    mIni.CutNumSections("item", 1);
    mIni.RemNumSection("item", 1);
    std::vector<std::string> list;
    EXPECT_EQ(mIni.GetSections("*", list), 0);
    EXPECT_EQ(mIni.GetKeys("common", list), 0);
    EXPECT_TRUE(std::filesystem::is_directory(mIni.IniFile()));
    EXPECT_EQ(ReadAll(mIni.IniFile() + "/inside.txt"), "keep");
    EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini" }));
}

TEST_F(SettingsFault, KilledWriterLeavesTheOldOrTheNewFile)
{
    // A child writes two alternating values as fast as it can and is killed at varying moments;
    // after each kill the file must be one of the complete files it wrote. A kill may leave a
    // hidden temporary file behind, never a broken settings file.
    const std::string sValueA(200, 'a');
    const std::string sValueB(250, 'b');
    const std::string sFileA = "[common]\r\nwp_main=" + sValueA + "\r\n";
    const std::string sFileB = "[common]\r\nwp_main=" + sValueB + "\r\n";
    mFolder.Write("Linzor.ini", sFileA);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                mIni.WriteEntry("common", "wp_main", i % 2 ? sValueA : sValueB);
        }
        ::usleep(static_cast<useconds_t>(200 + round * 150));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string sNow = ReadAll(mIni.IniFile());
        ASSERT_TRUE(sNow == sFileA || sNow == sFileB) << sNow.size() << " bytes: " << sNow;
        for (const std::string& sName : Names())
            if (sName != "Linzor.ini")
                std::filesystem::remove(mFolder.File(sName));
    }
}

// The permission bits of a path itself (a link is not followed).
unsigned ModeOf(const std::string& sPath)
{
    struct stat st;
    if (::lstat(sPath.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

bool IsLink(const std::string& sPath)
{
    return std::filesystem::is_symlink(std::filesystem::symlink_status(sPath));
}

// Every operation that rewrites the settings file, each one changing it.
struct Rewrite
{
    const char* sName;
    std::function<void(IniAccess&)> run;
};

const Rewrite kRewrites[] = {
    { "WriteEntry", [](IniAccess& ini) { ini.WriteEntry("common", "wp_main", "1,2"); } },
    { "ClearSection", [](IniAccess& ini) { ini.ClearSection("common"); } },
    { "CutNumSections", [](IniAccess& ini) { ini.CutNumSections("item", 1); } },
    { "RemNumSection", [](IniAccess& ini) { ini.RemNumSection("item", 1); } },
};

const std::string kWithItems = kOld + "[item1]\r\nx=1\r\n";

// A rewrite used to create the new file 0644 whatever the old one had, so a private settings
// file became readable by all.
TEST_F(SettingsFault, ARewriteKeepsTheModeOfTheFileItReplaces)
{
    for (const Rewrite& r : kRewrites) {
        for (unsigned nMode : { 0600u, 0640u, 0664u }) {
            SCOPED_TRACE(std::string(r.sName) + " " + std::to_string(nMode));
            mFolder.Write("Linzor.ini", kWithItems);
            ::chmod(mIni.IniFile().c_str(), nMode);
            r.run(mIni);
            EXPECT_NE(ReadAll(mIni.IniFile()), kWithItems);
            EXPECT_EQ(ModeOf(mIni.IniFile()), nMode);
            EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini" }));
        }
    }
    // A new file gets the usual mode.
    std::filesystem::remove(mIni.IniFile());
    const mode_t nMask = ::umask(022);
    mIni.WriteEntry("common", "wp_main", "1,2");
    ::umask(nMask);
    EXPECT_EQ(ModeOf(mIni.IniFile()), 0644u);
}

// A settings file that is a link the user made (settings kept elsewhere on purpose) is read and
// written through: the link stays, the file it leads to gets the new content and keeps its
// mode. A rewrite used to put a regular file with a copy of the target's content in the link's
// place.
TEST_F(SettingsFault, TheUsersOwnLinkIsWrittenThroughAndStays)
{
    struct Case
    {
        const char* sName;
        std::string sLinkText; // relative to the folder, or absolute
    };
    testing_support::TempDir elsewhere;
    const Case cases[] = {
        { "relative link", "kept/real.ini" },
        { "absolute link", elsewhere.File("real.ini") },
        { "link to a link", "second-link" },
    };
    for (const Case& c : cases) {
        for (const Rewrite& r : kRewrites) {
            SCOPED_TRACE(std::string(c.sName) + ", " + r.sName);
            std::filesystem::remove_all(mFolder.Path());
            std::filesystem::create_directories(mFolder.File("kept"));
            const std::string sTarget
                = c.sLinkText.front() == '/' ? c.sLinkText : mFolder.File("kept/real.ini");
            std::ofstream(sTarget, std::ios::binary) << kWithItems;
            ::chmod(sTarget.c_str(), 0600);
            if (c.sLinkText == "second-link")
                std::filesystem::create_symlink("kept/real.ini", mFolder.File("second-link"));
            std::filesystem::create_symlink(c.sLinkText, mIni.IniFile());

            EXPECT_EQ(mIni.ReadEntry("common", "wp_main", ""), "1200,-45");
            r.run(mIni);
            EXPECT_TRUE(IsLink(mIni.IniFile()));
            EXPECT_NE(ReadAll(sTarget), kWithItems);
            EXPECT_EQ(ModeOf(sTarget), 0600u);
            // Nothing beside the link or the target: no copy, no temporary file, no backup.
            std::vector<std::string> names = mFolder.Names();
            std::vector<std::string> expected { "Linzor.ini", "kept" };
            if (c.sLinkText == "second-link")
                expected.push_back("second-link");
            EXPECT_EQ(names, expected);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                        std::filesystem::path(sTarget).parent_path()),
                                    {}),
                      1);
            std::filesystem::remove(sTarget);
        }
    }
}

TEST_F(SettingsFault, TheUsersOwnLinkToNothingIsWrittenThrough)
{
    std::filesystem::create_directory(mFolder.File("kept"));
    std::filesystem::create_symlink("kept/real.ini", mIni.IniFile());
    EXPECT_EQ(mIni.ReadEntry("common", "wp_main", "none"), "none");
    mIni.WriteEntry("common", "wp_main", "1,2");
    EXPECT_TRUE(IsLink(mIni.IniFile()));
    EXPECT_EQ(ReadAll(mFolder.File("kept/real.ini")), "[common]\r\nwp_main=1,2\r\n");
}

TEST_F(SettingsFault, AChainOfMoreThanEightLinksIsNeitherReadNorWritten)
{
    mFolder.Write("real.ini", kOld);
    std::string sNext = "real.ini";
    for (int i = 0; i < 9; ++i) {
        std::string sName = "link" + std::to_string(i);
        std::filesystem::create_symlink(sNext, mFolder.File(sName));
        sNext = sName;
    }
    std::filesystem::create_symlink(sNext, mIni.IniFile());
    EXPECT_EQ(mIni.ReadEntry("common", "wp_main", "none"), "none");
    mIni.WriteEntry("common", "wp_main", "1,2");
    EXPECT_TRUE(IsLink(mIni.IniFile()));
    EXPECT_EQ(ReadAll(mFolder.File("real.ini")), kOld);
}

// A link that another user put in the settings file's place (here: to a private file of ours) is
// never followed: reading used to copy the private content into the settings file. Nothing is
// read through it, and nothing replaces it or what it leads to.
TEST_F(SettingsFault, ALinkOfAnotherUserIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the link to the user nobody";
    const struct passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "there is no user nobody";
    const std::string sPrivate = mFolder.Write("private.ini", kWithItems);
    ::chmod(sPrivate.c_str(), 0600);
    std::filesystem::create_symlink("private.ini", mIni.IniFile());
    ASSERT_EQ(::lchown(mIni.IniFile().c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    EXPECT_EQ(mIni.ReadEntry("common", "wp_main", "none"), "none");
    std::vector<std::string> list;
    EXPECT_EQ(mIni.GetSections("*", list), 0);
    EXPECT_EQ(mIni.GetKeys("common", list), 0);
    for (const Rewrite& r : kRewrites) {
        SCOPED_TRACE(r.sName);
        r.run(mIni);
        EXPECT_TRUE(IsLink(mIni.IniFile()));
        EXPECT_EQ(ReadAll(sPrivate), kWithItems);
        EXPECT_EQ(ModeOf(sPrivate), 0600u);
        EXPECT_EQ(Names(), (std::vector<std::string> { "Linzor.ini", "private.ini" }));
    }
}

// Another user's link in a middle part of the settings path is not followed either: only the
// last part's owner used to be checked. And root, rewriting through its own link a file of a
// user's, leaves that file the user's.
TEST_F(SettingsFault, EveryLinkOnTheWayIsTheUsersAndTheOwnerIsKept)
{
    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    std::filesystem::create_directory(mFolder.File("private"));
    const std::string sPrivate = mFolder.Write("private/Linzor.ini", kWithItems);
    std::filesystem::create_directory_symlink(mFolder.File("private"), mFolder.File("middle"));
    ASSERT_TRUE(testing_support::GiveToOtherUser(mFolder.File("middle")));
    IniAccess through { platform::RealFileSystem() };
    through.IniFile(mFolder.File("middle/Linzor.ini"));
    EXPECT_EQ(through.ReadEntry("common", "wp_main", "none"), "none");
    through.WriteEntry("common", "wp_main", "1,2");
    EXPECT_EQ(ReadAll(sPrivate), kWithItems);

    const std::string sUsers = mFolder.Write("users.ini", kOld);
    ASSERT_TRUE(testing_support::GiveToOtherUser(sUsers));
    std::filesystem::create_symlink("users.ini", mIni.IniFile());
    mIni.WriteEntry("common", "wp_main", "1,2");
    struct stat st;
    ASSERT_EQ(::stat(sUsers.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testing_support::OtherUser());
    EXPECT_NE(ReadAll(sUsers).find("wp_main=1,2"), std::string::npos);
    EXPECT_TRUE(IsLink(mIni.IniFile()));
}

} // namespace
