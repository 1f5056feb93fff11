#include "settings/SettingsFile.h"

#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "settings/IniAccess.h"
#include "settings/SettingsLines.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::TempDir;

// A settings file of LF lines that the reader accepts, but whose rewrite with CR LF line ends
// would be twice as large, used to become a file past the read limit: the window position was
// lost and never stored again. A rewrite past the limit is now refused, so the old file stays,
// readable, with its position.
TEST(SettingsFileSize, LfLinesRewrittenAsCrLfNoLongerPushTheFilePastTheReadLimit)
{
    const std::string sHead = "[common]\nwp_main=1200,-45\n";
    const size_t nLimit = static_cast<size_t>(settings::kMaxSettingsBytes);
    struct Case
    {
        const char* name;
        size_t nEmptyLines;
        const char* expected; // after the write
    };
    const Case cases[] = {
        { "the rewrite fits", nLimit / 2 - sHead.size() - 8, "300,200" },
        { "the rewrite would not fit", nLimit - sHead.size(), "1200,-45" },
    };
    for (const Case& c : cases) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        ini.IniFile(dir.Write("Linzor.ini", sHead + std::string(c.nEmptyLines, '\n')));
        ASSERT_EQ(ini.ReadEntry("common", "wp_main", ""), "1200,-45") << c.name;
        ini.WriteEntry("common", "wp_main", "300,200");
        EXPECT_LE(std::filesystem::file_size(ini.IniFile()), nLimit) << c.name;
        EXPECT_EQ(ini.ReadEntry("common", "wp_main", ""), c.expected) << c.name;
        EXPECT_EQ(dir.Names(), std::vector<std::string> { "Linzor.ini" }) << c.name;
    }
}

// The limit, byte for byte: a rewrite may produce a file of exactly the limit, not one more.
TEST(SettingsFileSize, ARewriteMayReachTheLimitButNotPassIt)
{
    const std::string sHead = "[common]\r\nwp_main=1\r\n";
    const size_t nLimit = static_cast<size_t>(settings::kMaxSettingsBytes);
    for (size_t nBefore : { nLimit - 1, nLimit }) {
        TempDir dir;
        IniAccess ini { platform::RealFileSystem() };
        // A comment line fills the file up to nBefore bytes.
        ini.IniFile(dir.Write("Linzor.ini",
                              sHead + ";" + std::string(nBefore - sHead.size() - 3, 'x') + "\r\n"));
        ini.WriteEntry("common", "wp_main", "12"); // one byte more
        EXPECT_EQ(ini.ReadEntry("common", "wp_main", ""), nBefore < nLimit ? "12" : "1") << nBefore;
    }
}

// The settings on the disk in memory follow the user's link as on the real disk: the file it
// leads to is rewritten, keeping its bits, and the link stays; another user's link is not
// followed, and the file it leads to is neither read nor written.
TEST(SettingsFileLinks, TheUsersLinkIsFollowedAndAnotherUsersIsNot)
{
    platform::MemoryDisk disk(1000);
    disk.AddFolder("/home", 0u);
    disk.AddFolder("/home/u", 1000u, 0700);
    disk.AddFolder("/home/u/kept", 1000u, 0700);
    disk.AddFile("/home/u/kept/Linzor.ini", "[common]\r\nwp_main=1,2\r\n", 1000u, 0600);
    disk.AddLink("/home/u/Linzor.ini", "kept/Linzor.ini");
    IniAccess ini { disk };
    ini.IniFile("/home/u/Linzor.ini");
    EXPECT_EQ(ini.ReadEntry("common", "wp_main", ""), "1,2");
    ini.WriteEntry("common", "wp_main", "3,4");
    EXPECT_EQ(disk.mFiles["/home/u/kept/Linzor.ini"], "[common]\r\nwp_main=3,4\r\n");
    EXPECT_EQ(disk.FactsAt("/home/u/kept/Linzor.ini")->nMode, 0600u);
    EXPECT_TRUE(disk.IsLink("/home/u/Linzor.ini"));

    disk.AddLink("/home/u/theirs.ini", "kept/Linzor.ini", 2000u);
    ini.IniFile("/home/u/theirs.ini");
    EXPECT_EQ(ini.ReadEntry("common", "wp_main", "none"), "none");
    ini.WriteEntry("common", "wp_main", "5,6");
    EXPECT_EQ(disk.mFiles["/home/u/kept/Linzor.ini"], "[common]\r\nwp_main=3,4\r\n");
    EXPECT_TRUE(disk.IsLink("/home/u/theirs.ini"));
}

} // namespace
