#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {
// Counts the direct entries of sDir, names starting with a dot included, so a leftover such as
// ".a.txt.tmp-..." is seen.
size_t FilesIn(const std::string& sDir)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(sDir), {}));
}
} // namespace

TEST(ReplaceFile, WritesNewAndReplacesOldContent)
{
    TempDir dir;
    std::string path = dir.File("a.txt");
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), path, "one").ok());
    // The explicit length keeps the zero byte: 3 + 1 + 5 = 9, where a plain literal would end
    // after "two".
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), path, std::string("two\0three", 9)).ok());
    EXPECT_EQ(ReadAll(path), std::string("two\0three", 9));
    EXPECT_EQ(FilesIn(dir.Path()), 1u) << "no temporary file may stay behind";
}

TEST(ReplaceFile, ReplacesALinkInsteadOfWritingThroughIt)
{
    TempDir dir;
    std::string target = dir.Write("target.txt", "keep");
    std::string link = dir.File("log.txt");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), link, "report").ok());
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
        // A fresh folder for each case, so that the count of 1 below can only mean the old file.
        TempDir dir;
        std::string path = dir.Write("s.ini", "old content");
        FaultyFileSystem faulty;
        faulty.FailOn(c.op);
        Status st = ReplaceFile(faulty, path, "new content that is longer");
        EXPECT_FALSE(st.ok()) << c.name;
        EXPECT_EQ(st.Reason(), "injected failure") << c.name;
        EXPECT_EQ(st.Path(), path) << c.name << ": the error names the file, not the temporary";
        EXPECT_EQ(ReadAll(path), "old content") << c.name;
        EXPECT_EQ(FilesIn(dir.Path()), 1u) << c.name << ": the temporary file must go";
    }
}

namespace {

// Records the names ReplaceFile writes to; optionally another program takes the first name
// just before the write, as a guesser racing for it would.
class NameRecordingFileSystem : public FaultyFileSystem
{
public:
    // The name is recorded before the write is tried, so names that turn out to be taken are in
    // the list too.
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override
    {
        mNames.push_back(sPath);
        // The size is 1 only during the first call. Planting before the base call makes the
        // creation find the name taken, and the next attempt goes through undisturbed.
        if (mTakeFirstName && mNames.size() == 1)
            std::ofstream(sPath) << "planted";
        return FaultyFileSystem::WriteNewFile(sPath, sContent, nMode);
    }
    std::vector<std::string> mNames;
    bool mTakeFirstName = false;
};

} // namespace

TEST(ReplaceFile, TemporaryNamesCarryARandomPartAndNoProcessNumber)
{
    TempDir dir;
    NameRecordingFileSystem fs;
    ASSERT_TRUE(ReplaceFile(fs, dir.File("a.txt"), "one").ok());
    ASSERT_TRUE(ReplaceFile(fs, dir.File("a.txt"), "two").ok());
    ASSERT_EQ(fs.mNames.size(), 2u);
    const std::string sStart = dir.Path() + "/.a.txt.tmp-";
    for (const std::string& sName : fs.mNames) {
        // rfind from position 0 can match only at the start, which makes it a prefix test. It must
        // be an ASSERT: substr below throws when the name is shorter than the prefix.
        ASSERT_EQ(sName.rfind(sStart, 0), 0u) << sName;
        const std::string sRandom = sName.substr(sStart.size());
        EXPECT_EQ(sRandom.size(), 12u) << sName;
        // The same alphabet that RemoveDeadTemporaries accepts for a suffix. The cast is needed
        // because isalnum is undefined for negative char values.
        EXPECT_TRUE(std::all_of(sRandom.begin(), sRandom.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        })) << sName;
        EXPECT_EQ(sName.find(std::to_string(::getpid())), std::string::npos) << sName;
    }
    EXPECT_NE(fs.mNames[0], fs.mNames[1]);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

// A file planted under the name a run is about to use made the write fail ("File exists"), and
// the run then deleted the planted file although it had not made it.
TEST(ReplaceFile, PlantedFileUnderTheTemporaryNameIsLeftAloneAndAnotherNameTried)
{
    TempDir dir;
    NameRecordingFileSystem fs;
    fs.mTakeFirstName = true;
    Status st = ReplaceFile(fs, dir.File("a.txt"), "report");
    ASSERT_TRUE(st.ok()) << st.ToString();
    // Two names for one replacement: the first was refused as taken, the second was written and
    // renamed.
    ASSERT_EQ(fs.mNames.size(), 2u);
    EXPECT_EQ(ReadAll(fs.mNames[0]), "planted");
    EXPECT_EQ(ReadAll(dir.File("a.txt")), "report");
    // The planted file and a.txt; the second temporary became a.txt by the rename.
    EXPECT_EQ(FilesIn(dir.Path()), 2u);
}

TEST(ReplaceFile, ReportsTheSystemReasonForAMissingFolder)
{
    TempDir dir;
    Status st = ReplaceFile(RealFileSystem(), dir.File("no/such/dir/x"), "x");
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.ToString().find("No such file or directory"), std::string::npos) << st.ToString();
}

// A private file stays private (log.txt, settings, reports below --output-dir), a name of the
// longest length still has room for its temporary, and the owner of a file root rewrites stays
// its owner; another user cannot keep it, so the file is left alone.
TEST(ReplaceFile, KeepsTheOldBitsAndOwnerAndFitsEveryName)
{
    TempDir dir;
    const std::string sPrivate = dir.Write("log.txt", "old");
    ASSERT_EQ(::chmod(sPrivate.c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), sPrivate, "new").ok());
    struct stat st;
    ASSERT_EQ(::stat(sPrivate.c_str(), &st), 0);
    // The mask drops the file type from st_mode. Without the old bits carried over, a new file
    // would get 0644 less the umask.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // Dot, name, ".tmp-" and 12 random characters would make 1 + 255 + 5 + 12 = 273, over the
    // usual limit of 255, so the name cannot go into the temporary's whole.
    const std::string sLong = dir.File(std::string(255, 'n'));
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), sLong, "one").ok());
    const Status st255 = ReplaceFile(RealFileSystem(), sLong, "two");
    EXPECT_TRUE(st255.ok()) << st255.ToString();

    // The skip returns from the test here; the checks above have run by then.
    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    ASSERT_TRUE(testing_support::GiveToOtherUser(sPrivate));
    ASSERT_TRUE(ReplaceFile(RealFileSystem(), sPrivate, "by root").ok());
    ASSERT_EQ(::stat(sPrivate.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, testing_support::OtherUser());
    EXPECT_EQ(ReadAll(sPrivate), "by root");
    // The same as the other user, for a file of root's: refused, the file as it was.
    const std::string sRoots = dir.Write("roots.txt", "root's");
    // Opened to everyone, so that the refusal comes from the file's owner and not from a folder
    // the other user cannot write to.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    // Root cannot come back from setuid, so the switch happens in a child. It leaves by _exit,
    // which runs no exit handlers and flushes no output buffers inherited from the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setuid(testing_support::OtherUser()) != 0)
            ::_exit(2);
        ::_exit(ReplaceFile(RealFileSystem(), sRoots, "nobody's").Reason()
                        == "the file belongs to another user and would become this user's"
                    ? 0
                    : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(child, &nStatus, 0), child);
    // The raw status is printed on failure: 256 stands for exit code 1 (not refused as expected),
    // 512 for code 2 (setuid failed).
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    EXPECT_EQ(ReadAll(sRoots), "root's");
}

TEST(FileSystem, ReadFileReadsSmallFilesAndMeasuresLargeOnes)
{
    TempDir dir;
    std::string path = dir.Write("p.html", "<a href=x>");
    std::string content;
    int64_t length = -1;
    ASSERT_TRUE(RealFileSystem().ReadFile(path, 100, content, length).ok());
    EXPECT_EQ(content, "<a href=x>");
    EXPECT_EQ(length, 10);
    // Ten bytes against a limit of 5 still succeed, and the content of the read before must be
    // cleared.
    ASSERT_TRUE(RealFileSystem().ReadFile(path, 5, content, length).ok());
    EXPECT_EQ(content, "") << "over the limit only the length is taken";
    EXPECT_EQ(length, 10);
    EXPECT_TRUE(RealFileSystem().ReadFile(dir.File("missing"), 5, content, length).IsNotFound());
    EXPECT_FALSE(RealFileSystem().ReadFile(dir.Path(), 5, content, length).ok())
        << "a folder is no file";
}

// Into a content block, small files and files large enough for a mapping of their own, read
// by the real file system, through a wrapper of it, and by a disk in memory, which has only
// ReadFile (and reads the content through it).
TEST(FileSystem, ReadContentGivesTheBytesReadFileGives)
{
    TempDir dir;
    std::string large(1 << 20, 'x');
    for (size_t i = 0; i < large.size(); i += 4099)
        large[i] = static_cast<char>(i % 251);
    const std::string paths[] = { dir.Write("small.html", "<a href=x>"),
                                  dir.Write("large.html", large), dir.Write("empty.html", "") };
    FaultyFileSystem wrapper(RealFileSystem());
    MemoryDisk memory;
    std::string sFolder;
    for (const auto& part : std::filesystem::path(dir.Path()))
        if (part != "/")
            memory.AddFolder(sFolder += "/" + part.string());
    for (const std::string& path : paths)
        memory.AddFile(path, ReadAll(path));
    for (FileSystem* fs : { &RealFileSystem(), static_cast<FileSystem*>(&wrapper),
                            static_cast<FileSystem*>(&memory) }) {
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

// A file a walk listed as regular is read at once only while it still is one of its own: what
// went, became a link, a folder or a pipe since is left to the caller's usual questions, so that
// every answer stays the one the path gives (and a pipe is never waited for).
TEST(FileSystem, ReadListedContentReadsOnlyWhatIsStillARegularFileOfItsOwn)
{
    TempDir dir;
    const std::string page = dir.Write("page.html", "<a href=x>");
    const std::string large = dir.Write("large.html", std::string(5000, 'y'));
    const std::string link = dir.File("link.html");
    ASSERT_EQ(::symlink(page.c_str(), link.c_str()), 0);
    const std::string folder = dir.File("folder.html");
    std::filesystem::create_directory(folder);
    const std::string pipe = dir.File("pipe.html");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        bool bRead;
        std::string content;
        int64_t nLength;
    };
    const Case cases[] = {
        { page, true, "<a href=x>", 10 },
        { large, true, "", 5000 }, // over the limit: its length alone
        { link, false, "", 0 },
        { folder, false, "", 0 },
        { pipe, false, "", 0 },
        { dir.File("missing.html"), false, "", 0 },
        { std::string(page).append(1, '\0'), false, "", 0 },
    };
    for (const Case& c : cases) {
        ContentBlock block(std::string_view("old"));
        int64_t length = -1;
        bool bRead = !c.bRead;
        ASSERT_TRUE(RealFileSystem().ReadListedContent(c.path, 1000, block, length, bRead).ok())
            << c.path;
        EXPECT_EQ(bRead, c.bRead) << c.path;
        if (c.bRead) {
            EXPECT_EQ(std::string_view(block), c.content) << c.path;
            EXPECT_EQ(length, c.nLength) << c.path;
        }
    }
    // A disk without a cheaper way reads nothing: the caller asks as for any path.
    MemoryDisk memory;
    memory.AddFile("/page.html", "<p>");
    FaultyFileSystem wrapper(RealFileSystem());
    for (FileSystem* fs :
         { static_cast<FileSystem*>(&memory), static_cast<FileSystem*>(&wrapper) }) {
        ContentBlock block;
        int64_t length = -1;
        bool bRead = true;
        ASSERT_TRUE(fs->ReadListedContent(page, 1000, block, length, bRead).ok());
        EXPECT_FALSE(bRead);
    }
}

TEST(FileSystem, RemovingAMissingFileIsNotFound)
{
    TempDir dir;
    EXPECT_TRUE(RealFileSystem().RemoveFile(dir.File("gone")).IsNotFound());
}
