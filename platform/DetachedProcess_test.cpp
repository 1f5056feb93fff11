#include "platform/DetachedProcess.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace {

using platform::DetachedProcess;

// Waits up to nMillis for the end of the program; true when it has ended.
bool Ended(const DetachedProcess& p, int nMillis)
{
    pollfd pfd { p.EndFd(), POLLIN, 0 };
    return ::poll(&pfd, 1, nMillis) == 1;
}

int RunShell(const std::string& sScript)
{
    DetachedProcess p;
    const platform::Status st = DetachedProcess::Start("/bin/sh", { "-c", sScript }, p);
    EXPECT_TRUE(st.ok()) << st.ToString();
    EXPECT_TRUE(Ended(p, 10000)) << sScript;
    return p.ReadEnd();
}

TEST(DetachedProcess, TellsHowTheProgramEnded)
{
    struct Case
    {
        const char* sScript;
        int nEnd;
    } cases[] = {
        { "exit 0", 0 },
        { "exit 1", 1 },
        { "exit 200", 200 },
        { "kill -TERM $$", -1 }, // ended by a signal: not an exit status
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunShell(c.sScript), c.nEnd) << c.sScript;
}

TEST(DetachedProcess, ProgramMissingFromThePathIsNotFound)
{
    DetachedProcess p;
    const platform::Status st
        = DetachedProcess::Start("linzor-no-such-program-anywhere", { "x" }, p);
    EXPECT_TRUE(st.IsNotFound()) << st.ToString();
    EXPECT_EQ(p.EndFd(), -1);
    EXPECT_FALSE(DetachedProcess::Start("/nonexistent/linzor-program", {}, p).ok());
}

TEST(DetachedProcess, ProgramGetsItsArgumentsAsTheyAre)
{
    EXPECT_EQ(RunShell("set -- 'a b' '\"q\"'; [ \"$1\" = 'a b' ] && [ \"$2\" = '\"q\"' ]"), 0);
    DetachedProcess p;
    ASSERT_TRUE(
        DetachedProcess::Start("sh", { "-c", "[ \"$1\" = 'with blank' ]", "sh", "with blank" }, p)
            .ok());
    ASSERT_TRUE(Ended(p, 10000));
    EXPECT_EQ(p.ReadEnd(), 0);
}

// The program must not share our input and output, nor hold a descriptor of ours (a lock held
// through it would outlive us), nor be in our session.
TEST(DetachedProcess, ProgramHasNothingOfOurs)
{
    const int fd = ::open("/dev/null", O_RDONLY); // inheritable on purpose
    ASSERT_GE(fd, 3);
    const std::string sFd = std::to_string(fd);
    const std::string sSession = std::to_string(::getsid(0));
    EXPECT_EQ(RunShell("[ ! -e /proc/$$/fd/" + sFd + " ]"), 0);
    for (int n : { 0, 1, 2 })
        EXPECT_EQ(RunShell("[ \"$(readlink /proc/$$/fd/" + std::to_string(n) + ")\" = /dev/null ]"),
                  0)
            << n;
    EXPECT_EQ(RunShell("[ \"$(cut -d' ' -f6 /proc/$$/stat)\" != " + sSession + " ]"), 0);
    ::close(fd);
}

// The program runs until the test lets it end (a file appears), so it is still running when
// Start returns however slowly the machine runs; it gives up by itself after half a minute.
TEST(DetachedProcess, StartDoesNotWaitForTheProgram)
{
    testing_support::TempDir dir;
    const std::string sGo = dir.File("go");
    DetachedProcess p;
    ASSERT_TRUE(DetachedProcess::Start("/bin/sh",
                                       { "-c",
                                         "i=0; while [ ! -e \"$1\" ] && [ $i -lt 600 ]; do "
                                         "sleep 0.05; i=$((i + 1)); done; [ -e \"$1\" ]",
                                         "sh", sGo },
                                       p)
                    .ok());
    EXPECT_FALSE(Ended(p, 0));
    std::ofstream(sGo).put('1');
    ASSERT_TRUE(Ended(p, 10000));
    EXPECT_EQ(p.ReadEnd(), 0);
}

} // namespace
