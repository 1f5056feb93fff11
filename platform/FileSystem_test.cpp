#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace platform;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {
size_t FilesIn(const std::string& sDir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(sDir), {}));
}
} // namespace

TEST(ReplaceFile, WritesNewAndReplacesOldContent)
{
    TempDir dir;
    std::string path = dir.File("a.txt");
    ASSERT_TRUE(ReplaceFile(path, "one").ok());
    ASSERT_TRUE(ReplaceFile(path, std::string("two\0three", 9)).ok());
    EXPECT_EQ(ReadAll(path), std::string("two\0three", 9));
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file may stay behind";
}

TEST(ReplaceFile, ReplacesALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    std::string target = dir.Write("target.txt", "keep");
    std::string link = dir.File("log.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReplaceFile(link, "report").ok());
    EXPECT_EQ(ReadAll(target), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadAll(link), "report");
}

TEST(ReplaceFile, AFailureAtAnyStepKeepsTheOldFileWhole)
{
    struct Case
    {
        const char* name;
        FaultyFileSystem::Op op;
    };
    const Case cases[] = {
        { "write of the temporary file", FaultyFileSystem::Op::WriteNewFile },
        { "rename over the old file", FaultyFileSystem::Op::Rename },
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string path = dir.Write("s.ini", "old content");
        FaultyFileSystem faulty;
        faulty.FailOn(c.op);
        ScopedFileSystem scope(faulty);
        Status st = ReplaceFile(path, "new content that is longer");
        EXPECT_FALSE(st.ok()) << c.name;
        EXPECT_EQ(st.Reason(), "injected failure") << c.name;
        EXPECT_EQ(st.Path(), path) << c.name << ": the error names the file, not the temporary";
        EXPECT_EQ(ReadAll(path), "old content") << c.name;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << c.name << ": the temporary file must go";
    }
}

TEST(ReplaceFile, ReportsTheSystemReasonForAMissingFolder)
{
    TempDir dir;
    Status st = ReplaceFile(dir.File("no/such/dir/x"), "x");
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.ToString().find("No such file or directory"), std::string::npos) << st.ToString();
}

TEST(FileSystem, ReadFileReadsSmallFilesAndMeasuresLargeOnes)
{
    TempDir dir;
    std::string path = dir.Write("p.html", "<a href=x>");
    std::string content;
    int64_t length = -1;
    ASSERT_TRUE(Fs().ReadFile(path, 100, content, length).ok());
    EXPECT_EQ(content, "<a href=x>");
    EXPECT_EQ(length, 10);
    ASSERT_TRUE(Fs().ReadFile(path, 5, content, length).ok());
    EXPECT_EQ(content, "") << "over the limit only the length is taken";
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(Fs().ReadFile(dir.File("missing"), 5, content, length).IsNotFound());
    EXPECT_FALSE(Fs().ReadFile(dir.Path(), 5, content, length).ok()) << "a folder is no file";
}

// Into a content block, small files and files large enough for a mapping of their own, read
// by the real file system and through a wrapper that has only ReadFile.
TEST(FileSystem, ReadContentGivesTheBytesReadFileGives)
{
    TempDir dir;
    std::string large(1 << 20, 'x');
    for (size_t i = 0; i < large.size(); i += 4099)
        large[i] = static_cast<char>(i % 251);
    const std::string paths[] = { dir.Write("small.html", "<a href=x>"),
                                  dir.Write("large.html", large), dir.Write("empty.html", "") };
    FaultyFileSystem wrapper(RealFileSystem());
    for (FileSystem* fs : { &RealFileSystem(), static_cast<FileSystem*>(&wrapper) }) {
        for (const std::string& path : paths) {
            ContentBlock block(std::string_view("old"));
            int64_t length = -1;
            ASSERT_TRUE(fs->ReadContent(path, 1 << 20, block, length).ok()) << path;
            EXPECT_EQ(std::string_view(block), ReadAll(path)) << path;
            EXPECT_EQ(length, static_cast<int64_t>(ReadAll(path).size())) << path;
        }
        ContentBlock block(std::string_view("old"));
        int64_t length = -1;
        ASSERT_TRUE(fs->ReadContent(paths[1], 1000, block, length).ok());
        EXPECT_TRUE(block.empty()) << "over the limit only the length is taken";
        EXPECT_EQ(length, 1 << 20);
        EXPECT_TRUE(fs->ReadContent(dir.File("missing"), 5, block, length).IsNotFound());
        EXPECT_TRUE(block.empty());
    }
}

TEST(FileSystem, RenameNoReplaceRefusesAnExistingTarget)
{
    TempDir dir;
    std::string a = dir.Write("a", "A"), b = dir.Write("b", "B");
    EXPECT_FALSE(Fs().RenameNoReplace(a, b).ok());
    EXPECT_EQ(ReadAll(b), "B");
    EXPECT_TRUE(Fs().RenameNoReplace(a, dir.File("c")).ok());
    EXPECT_EQ(ReadAll(dir.File("c")), "A");
    EXPECT_TRUE(Fs().RemoveFile(dir.File("gone")).IsNotFound());
}

TEST(FileSystem, DirectoryOf)
{
    EXPECT_EQ(DirectoryOf("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(DirectoryOf("/c.txt"), "/");
    EXPECT_EQ(DirectoryOf("c.txt"), ".");
}
