#include "platform/HandOver.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::HandOver;
using platform::HandOverConnection;
using platform::HandOverListener;
using State = HandOverConnection::State;

// An absolute path of nLength bytes.
std::string LongPath(size_t nLength)
{
    std::string s(nLength, 'a');
    s.front() = '/';
    return s;
}

bool Readable(int fd, int nMillis)
{
    pollfd p { fd, POLLIN, 0 };
    return ::poll(&p, 1, nMillis) == 1;
}

// Serves one connection on listener: the path it brought, confirmed; empty when it broke.
std::string ServeOne(const HandOverListener& listener)
{
    if (!Readable(listener.Fd(), 5000))
        return "<no connection>";
    HandOverConnection conn;
    if (!conn.Accept(listener).ok())
        return "<refused>";
    for (;;) {
        if (!Readable(conn.Fd(), 5000))
            return "<stalled>";
        switch (conn.Read()) {
        case State::Reading:
            continue;
        case State::Broken:
            return {};
        case State::Complete:
            EXPECT_TRUE(conn.Confirm());
            return conn.Path();
        }
    }
}

// A raw client that writes bytes in pieces to the listener in sFolder, then closes.
void SendRaw(const std::string& sFolder, const std::vector<std::string>& pieces)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    (sFolder + "/Linzor.socket").copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    for (const std::string& s : pieces) {
        ASSERT_EQ(::send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
        ::usleep(20000);
    }
    // A message that the listener can judge is kept open until it has answered or dropped it.
    std::string sAll;
    for (const std::string& s : pieces)
        sAll += s;
    char c = 0;
    if ((sAll.find('\0') != std::string::npos || sAll.size() > platform::kMaxHandOverPath)
        && Readable(fd, 5000))
        (void)::recv(fd, &c, 1, 0);
    ::close(fd);
}

TEST(HandOver, ThePathArrivesAndIsConfirmed)
{
    testing_support::TempDir dir;
    HandOverListener listener;
    ASSERT_TRUE(listener.Listen(dir.Path()).ok());
    // Every byte but zero, also those that are not UTF-8.
    std::string sPath = "/tmp/";
    for (int c = 1; c < 256; ++c)
        sPath.push_back(static_cast<char>(c));
    auto sent = std::async(std::launch::async, [&] { return HandOver(dir.Path(), sPath, 5000); });
    EXPECT_EQ(ServeOne(listener), sPath);
    const platform::Status st = sent.get();
    EXPECT_TRUE(st.ok()) << st.ToString();
}

// Through the folder's descriptor, so a folder path longer than a socket address can hold works.
TEST(HandOver, WorksInAFolderWithALongPath)
{
    testing_support::TempDir dir;
    const std::string sFolder = dir.File(std::string(150, 'x'));
    ASSERT_EQ(::mkdir(sFolder.c_str(), 0700), 0);
    HandOverListener listener;
    ASSERT_TRUE(listener.Listen(sFolder).ok());
    auto sent = std::async(std::launch::async, [&] { return HandOver(sFolder, "/a.html", 5000); });
    EXPECT_EQ(ServeOne(listener), "/a.html");
    EXPECT_TRUE(sent.get().ok());
}

// The instance still starting: its listener comes a moment after the later start asks.
TEST(HandOver, WaitsForAListenerThatComesInTime)
{
    testing_support::TempDir dir;
    auto sent = std::async(std::launch::async, [&] { return HandOver(dir.Path(), "/a", 5000); });
    ::usleep(200000);
    HandOverListener listener;
    ASSERT_TRUE(listener.Listen(dir.Path()).ok());
    EXPECT_EQ(ServeOne(listener), "/a");
    EXPECT_TRUE(sent.get().ok());
}

TEST(HandOver, FailsWithoutAnAnswerInTime)
{
    testing_support::TempDir dir;
    // Nobody listens.
    EXPECT_FALSE(HandOver(dir.Path(), "/a", 100).ok());

    // One listens and reads the path, but answers too late (a window that hung): the sender has
    // given up, and the listener learns that nobody waits for the path to be taken any more.
    HandOverListener listener;
    ASSERT_TRUE(listener.Listen(dir.Path()).ok());
    auto sent = std::async(std::launch::async, [&] { return HandOver(dir.Path(), "/a", 300); });
    ASSERT_TRUE(Readable(listener.Fd(), 5000));
    HandOverConnection conn;
    ASSERT_TRUE(conn.Accept(listener).ok());
    while (Readable(conn.Fd(), 5000) && conn.Read() == State::Reading) { }
    EXPECT_EQ(conn.Path(), "/a");
    EXPECT_FALSE(sent.get().ok());
    EXPECT_FALSE(conn.Confirm());
}

TEST(HandOver, RefusesWhatCannotBeHandedOver)
{
    testing_support::TempDir dir;
    for (const std::string& sPath :
         { std::string(), std::string("a.html"), std::string("-q/log.txt"),
           LongPath(platform::kMaxHandOverPath + 1), std::string("/a\0b", 4) })
        EXPECT_FALSE(HandOver(dir.Path(), sPath, 100).ok()) << sPath;
}

TEST(HandOver, ListenerDropsMalformedMessages)
{
    struct Case
    {
        const char* sName;
        std::vector<std::string> pieces;
        std::string sPath; // empty: dropped
    } cases[] = {
        { "whole", { std::string("/a b.html\0", 10) }, "/a b.html" },
        { "in pieces", { "/a", "/b", std::string(".html\0", 6) }, "/a/b.html" },
        { "longest path",
          { LongPath(platform::kMaxHandOverPath) + '\0' },
          LongPath(platform::kMaxHandOverPath) },
        { "one byte too long", { LongPath(platform::kMaxHandOverPath + 1) + '\0' }, "" },
        { "endless, no zero byte", { std::string(10000, '/') }, "" },
        { "closed before its end", { "/a.html" }, "" },
        { "relative path", { std::string("a.html\0", 7) }, "" },
        { "empty path", { std::string("\0", 1) }, "" },
        { "something after the zero byte", { std::string("/a\0/b", 5) }, "" },
    };
    testing_support::TempDir dir;
    HandOverListener listener;
    ASSERT_TRUE(listener.Listen(dir.Path()).ok());
    for (const Case& c : cases) {
        auto sent = std::async(std::launch::async, [&] { SendRaw(dir.Path(), c.pieces); });
        EXPECT_EQ(ServeOne(listener), c.sPath) << c.sName;
        sent.get();
    }
}

TEST(HandOver, ListenerReplacesOnlyAStaleSocketOfItsOwn)
{
    testing_support::TempDir dir;
    const std::string sSocket = dir.File("Linzor.socket");
    {
        // An instance that ended without removing its socket.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        sSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    {
        HandOverListener listener;
        const platform::Status st = listener.Listen(dir.Path());
        ASSERT_TRUE(st.ok()) << st.ToString();
    }
    // Gone with the listener that made it.
    struct stat st;
    EXPECT_NE(::lstat(sSocket.c_str(), &st), 0);

    // A file or a link of that name is not ours to remove.
    for (bool bLink : { false, true }) {
        if (bLink)
            ASSERT_EQ(::symlink("/tmp", sSocket.c_str()), 0);
        else
            dir.Write("Linzor.socket", "x");
        HandOverListener listener;
        EXPECT_FALSE(listener.Listen(dir.Path()).ok());
        EXPECT_EQ(::lstat(sSocket.c_str(), &st), 0);
        ::unlink(sSocket.c_str());
    }
}

TEST(HandOver, NothingInAFolderOthersMayWriteTo)
{
    testing_support::TempDir dir;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    HandOverListener listener;
    EXPECT_FALSE(listener.Listen(dir.Path()).ok());
    EXPECT_FALSE(HandOver(dir.Path(), "/a", 100).ok());
}

// A process of another user that reaches the socket is refused by the listener.
TEST(HandOver, ListenerRefusesAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user needs root";
    testing_support::TempDir dir;
    // Open to all for the test alone: the folder may be entered.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
    HandOverListener listener;
    const mode_t nOld = ::umask(0);
    ASSERT_TRUE(listener.Listen(dir.Path()).ok());
    ::umask(nOld);
    // Made for this user alone, whatever the umask; opened to all here, to reach the listener's
    // own check.
    struct stat st;
    ASSERT_EQ(::stat(listener.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(listener.Path().c_str(), 0777), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        listener.Path().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        (void)!::send(fd, "/a", 3, MSG_NOSIGNAL);
        char c = 0;
        ::_exit(::recv(fd, &c, 1, 0) == 1 ? 1 : 0);
    }
    EXPECT_EQ(ServeOne(listener), "<refused>");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: no setuid, 3: no connection";
}

} // namespace
