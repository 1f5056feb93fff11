// Faults while the settings file is read or written: the disk full or a write failing, the file
// unreadable, a folder in its place, a process killed while it writes. The file holds its old
// or its new content, never a broken one.

#include "platform/FaultyFileSystem.h"
#include "settings/IniAccess.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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
    IniAccess mIni;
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
        {
            platform::FaultyFileSystem faulty;
            faulty.FailOn(c.op, "Linzor.ini");
            platform::ScopedFileSystem scoped(faulty);
            mIni.WriteEntry("common", "wp_main", "300,200");
            mIni.WriteEntry("neu", "x", "1");
            mIni.ClearSection("common");
            if (c.op == Op::WriteNewFile)
                mIni.RemNumSection("comm", 0);
        }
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
    {
        platform::FaultyFileSystem faulty;
        faulty.FailOn(Op::Rename, "Linzor.ini");
        platform::ScopedFileSystem scoped(faulty);
        mIni.RemNumSection("comm", 0);
    }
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
        platform::ScopedFileSystem scoped(dying);
        mIni.RemNumSection("comm", 0);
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
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::ReadFile, "Linzor.ini");
    platform::ScopedFileSystem scoped(faulty);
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

} // namespace
