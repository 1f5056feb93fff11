#include "platform/OutputFile.h"
#include "tests/OtherUser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

mode_t ModeOf(const std::string& sPath)
{
    struct stat st;
    return ::lstat(sPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// Another user's link at the path, or a named pipe of theirs, is refused and nothing is written:
// a page would otherwise choose lines of a file root writes through the link (a shell's start-up
// file), or the other user would be handed the report.
TEST(OutputFile, RefusesAnotherUsersLinkAndPipe)
{
    if (const std::string sWhy = testing_support::NoOtherUser(); !sWhy.empty())
        GTEST_SKIP() << sWhy;
    TempDir dir;
    const std::string sSecret = dir.Write("secret", "root's own");
    ASSERT_EQ(::chmod(sSecret.c_str(), 0600), 0);
    std::filesystem::create_symlink(sSecret, dir.File("report.txt"));
    ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("report.txt")));
    Status st = WriteOutput(dir.File("report.txt"), "1x a; touch pwned #\r\n");
    EXPECT_EQ(st.Reason(), "a link of another user is not followed");
    EXPECT_EQ(ReadAll(sSecret), "root's own");

    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0666), 0);
    ASSERT_TRUE(testing_support::GiveToOtherUser(dir.File("pipe")));
    st = WriteOutput(dir.File("pipe"), "report");
    EXPECT_EQ(st.Reason(), "a named pipe of another user is not written");
    EXPECT_EQ(dir.Names(), (std::vector<std::string> { "pipe", "report.txt", "secret" }));
}

// Through the user's own link, the file it leads to is replaced whole beside itself: the link
// stays a link, and a write that fails half way leaves the old content.
TEST(OutputFile, ReplacesAnOwnLinksTargetWholeAndKeepsItOnFailure)
{
    TempDir dir;
    std::filesystem::create_directory(dir.File("keep"));
    const std::string sTarget = dir.Write("keep/report.txt", "the old report");
    std::filesystem::create_symlink("keep/report.txt", dir.File("link"));

    ASSERT_TRUE(WriteOutput(dir.File("link"), "new").ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
    EXPECT_EQ(ReadAll(sTarget), "new");

    // A file size limit fails the write, as a full disk would: in a child, whose limit goes.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        OutputFile file;
        if (!file.Open(dir.File("link")).ok())
            ::_exit(2);
        for (int i = 0; i < 4; ++i)
            (void)file.Write(std::string(2000, 'x'));
        ::_exit(file.Finish().Reason() == "File too large" ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(::waitpid(child, &nStatus, 0), child);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << nStatus;
    EXPECT_EQ(ReadAll(sTarget), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link")));
    EXPECT_EQ(dir.Names(), (std::vector<std::string> { "keep", "link" }));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("keep")), {}), 1)
        << "no temporary may stay";
}

// A replacement keeps the old file's bits (a private report stays private) and, as root, its
// owner; abandoned, it leaves the old file as it was.
TEST(OutputFile, KeepsBitsAndOwnerAndLeavesTheOldFileWhenAbandoned)
{
    TempDir dir;
    const std::string sOut = dir.Write("r.txt", "old");
    ASSERT_EQ(::chmod(sOut.c_str(), 0600), 0);
    const bool bOther = testing_support::NoOtherUser().empty();
    if (bOther)
        ASSERT_TRUE(testing_support::GiveToOtherUser(sOut));
    ASSERT_TRUE(WriteOutput(sOut, "new").ok());
    EXPECT_EQ(ModeOf(sOut), 0600u);
    EXPECT_EQ(ReadAll(sOut), "new");
    if (bOther) {
        struct stat st;
        ASSERT_EQ(::stat(sOut.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, testing_support::OtherUser());
    }
    {
        OutputFile file;
        ASSERT_TRUE(file.Open(sOut).ok());
        ASSERT_TRUE(file.Write("never put in place"));
        file.Abandon();
    }
    EXPECT_EQ(ReadAll(sOut), "new");
    EXPECT_EQ(dir.Names(), std::vector<std::string> { "r.txt" });
}

// Every name that fits has room for its temporary beside it.
TEST(OutputFile, ANameOfTheLongestLengthIsReplaced)
{
    TempDir dir;
    for (size_t nLength : { 237, 238, 255 }) {
        const std::string sOut = dir.File(std::string(nLength, 'n'));
        ASSERT_TRUE(WriteOutput(sOut, "one").ok()) << nLength;
        const Status st = WriteOutput(sOut, "two");
        ASSERT_TRUE(st.ok()) << nLength << ": " << st.ToString();
        EXPECT_EQ(ReadAll(sOut), "two");
    }
    EXPECT_EQ(dir.Names().size(), 3u);
}

// A descriptor the caller opened for the output (a shell's 3>&-style redirection), named as
// /dev/fd/N, is written in place: the pipe behind it is no file to be found by its name.
TEST(OutputFile, ADescriptorNamedByDevFdIsWrittenInPlace)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const Status st = WriteOutput("/dev/fd/" + std::to_string(fds[1]), "report");
    ::close(fds[1]);
    EXPECT_TRUE(st.ok()) << st.ToString();
    char buffer[16] = {};
    EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer), "report");
    ::close(fds[0]);
}
