#include "platform/ByteSink.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What a sink over the write end of a pipe handed on, read back once the sink is gone.
std::string Piped(bool bBuffered, const std::vector<std::string>& pieces)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    {
        platform::FdSink sink(fds[1], bBuffered);
        for (const std::string& s : pieces)
            EXPECT_TRUE(sink.Write(s));
    }
    ::close(fds[1]);
    std::string sRead;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        sRead.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    return sRead;
}

TEST(FdSink, HandsOnEveryByteInOrderAroundItsBuffer)
{
    // Small pieces up to the buffer's edge, one just past it, and one larger than the buffer.
    const std::vector<std::string> pieces
        = { std::string(4000, 'a'), std::string(96, 'b'), "c", std::string(5000, 'd'), "e" };
    std::string sAll;
    for (const std::string& s : pieces)
        sAll += s;
    EXPECT_EQ(Piped(true, pieces), sAll);
    EXPECT_EQ(Piped(false, pieces), sAll);
}

TEST(FdSink, AFailedWriteIsReportedThenAndLater)
{
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    {
        platform::FdSink sink(fd, true);
        EXPECT_TRUE(sink.Write("held in the buffer"));
        EXPECT_FALSE(sink.Flush());
        EXPECT_FALSE(sink.Write("x"));
        EXPECT_FALSE(sink.Flush());
    }
    {
        platform::FdSink sink(fd, false);
        EXPECT_FALSE(sink.Write("at once"));
    }
    ::close(fd);
}

} // namespace
