/*
 * Points TMPDIR at a temporary folder and checks that it stays empty while a scratch file is in
 * use and after it closes, and that appended data reads back. A missing TMPDIR folder must make
 * Open fail.
 */
#include "platform/ScratchFile.h"

#include "tests/ScopedEnv.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ScratchFile, KeepsWhatIsAppendedAndLeavesNoNameBehind)
{
    testing_support::TempDir dir;
    testing_support::ScopedEnv tmp("TMPDIR", dir.Path());
    std::string sRead(100000, '\0');
    {
        platform::ScratchFile file;
        ASSERT_TRUE(file.Open().ok());
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path())); // neither the file nor its folder
        const std::string sPart(70000, 'x');
        ASSERT_TRUE(file.Append(sPart).ok());
        ASSERT_TRUE(file.Append("tail").ok());
        EXPECT_EQ(file.Size(), 70004);
        size_t nRead = 0;
        // The appends fill offsets 0 to 69999 and 70000 to 70003, so six bytes remain from 69998.
        ASSERT_TRUE(file.ReadAt(69998, sRead.data(), sRead.size(), nRead).ok());
        EXPECT_EQ(sRead.substr(0, nRead), "xxtail");
        // Offset 70004 equals the size, so nothing is left to read.
        ASSERT_TRUE(file.ReadAt(70004, sRead.data(), sRead.size(), nRead).ok());
        EXPECT_EQ(nRead, 0u);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(ScratchFile, AFolderThatCannotBeUsedIsAnError)
{
    testing_support::ScopedEnv tmp("TMPDIR", "/nonexistent/linzor");
    platform::ScratchFile file;
    EXPECT_FALSE(file.Open().ok());
}

} // namespace
