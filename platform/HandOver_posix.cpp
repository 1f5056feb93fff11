// The socket is reached through the folder's descriptor ("/proc/self/fd/N/Linzor.socket"): the
// folder is checked once, on that descriptor, and then used as it was checked, however its
// path is changed meanwhile; and the address stays short, whatever the length of the folder's
// path (a socket address holds at most 107 bytes).

#include "platform/HandOver.h"

#include "platform/ProgramInfo.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

std::string SocketName()
{
    return ProductName() + ".socket";
}

// Opens sFolder when it is a folder of this user's that no one else may write to.
Status OpenOwnFolder(const std::string& sFolder, int& nFd)
{
    nFd = ::open(sFolder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0)
        return Status::FromErrno(errno, "open", sFolder);
    struct stat st;
    if (::fstat(nFd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        ::close(nFd);
        nFd = -1;
        return Status::Error("hand over", sFolder, "it is not a folder of this user's alone");
    }
    return Status::Ok();
}

sockaddr_un AddressIn(int nFolderFd)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string sPath = "/proc/self/fd/" + std::to_string(nFolderFd) + "/" + SocketName();
    sPath.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}

// True when the process at the other end of the connected socket nFd runs as our effective user.
bool PeerIsThisUser(int nFd)
{
    ucred cred = {};
    socklen_t nLen = sizeof cred;
    return ::getsockopt(nFd, SOL_SOCKET, SO_PEERCRED, &cred, &nLen) == 0 && nLen == sizeof cred
        && cred.uid == ::geteuid();
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until nFd is ready for nEvents or the deadline passes; true when it is ready.
bool WaitFor(int nFd, short nEvents, Clock::time_point deadline)
{
    for (;;) {
        pollfd p = { nFd, nEvents, 0 };
        const int n = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

HandOverListener::~HandOverListener()
{
    if (mFd >= 0) {
        ::close(mFd);
        // Removed only while it is still the socket made here.
        struct stat st;
        if (::fstatat(mFolderFd, SocketName().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISSOCK(st.st_mode) && st.st_ino == mInode)
            ::unlinkat(mFolderFd, SocketName().c_str(), 0);
    }
    if (mFolderFd >= 0)
        ::close(mFolderFd);
}

Status HandOverListener::Listen(const std::string& sFolder)
{
    mPath = sFolder + "/" + SocketName();
    if (Status st = OpenOwnFolder(sFolder, mFolderFd); !st.ok())
        return st;
    const std::string sName = SocketName();
    struct stat st;
    if (::fstatat(mFolderFd, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Nobody listens there: the instance lock is ours.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid())
            return Status::Error("listen", mPath, "it is not a socket of this user's");
        if (::unlinkat(mFolderFd, sName.c_str(), 0) != 0)
            return Status::FromErrno(errno, "remove", mPath);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Status::FromErrno(errno, "socket", mPath);
    const sockaddr_un address = AddressIn(mFolderFd);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0) {
        const int nErr = errno;
        ::close(fd);
        return Status::FromErrno(nErr, "listen", mPath);
    }
    // Connecting takes write permission on the socket: for this user alone, whatever the
    // umask (the folder keeps everyone else out already, and the peer is checked as well).
    (void)::fchmodat(mFolderFd, sName.c_str(), 0600, 0);
    if (::fstatat(mFolderFd, sName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        mInode = st.st_ino;
    mFd = fd;
    return Status::Ok();
}

HandOverConnection::~HandOverConnection()
{
    Close();
}

Status HandOverConnection::Accept(const HandOverListener& listener)
{
    Close();
    mPath.clear();
    mComplete = false;
    const int fd = ::accept4(listener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return Status::FromErrno(errno, "accept", listener.Path());
    if (!PeerIsThisUser(fd)) {
        ::close(fd);
        return Status::Error("accept", listener.Path(), "the caller is not of this user");
    }
    mFd = fd;
    return Status::Ok();
}

HandOverConnection::State HandOverConnection::Read()
{
    if (mFd < 0)
        return State::Broken;
    for (;;) {
        // Never more than the longest message: one byte beyond it is enough to refuse it.
        char buffer[512];
        const size_t nRoom = kMaxHandOverPath + 2 - mPath.size();
        const ssize_t n = ::recv(mFd, buffer, std::min(sizeof buffer, nRoom), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return State::Reading;
        if (n <= 0)
            break; // closed before its end, or failed
        mPath.append(buffer, static_cast<size_t>(n));
        const size_t nZero = mPath.find('\0');
        if (nZero == std::string::npos) {
            if (mPath.size() > kMaxHandOverPath)
                break;
            continue;
        }
        // The zero byte ends the message: nothing may follow it, and it holds an absolute path.
        if (nZero + 1 != mPath.size() || nZero == 0 || nZero > kMaxHandOverPath
            || mPath.front() != '/')
            break;
        mPath.pop_back();
        mComplete = true;
        return State::Complete;
    }
    Close();
    mPath.clear();
    return State::Broken;
}

bool HandOverConnection::Confirm()
{
    bool bDelivered = false;
    if (mFd >= 0 && mComplete) {
        const char cAnswer = '1';
        // The sender has sent all and waits for this byte, so the buffer has room for it; a
        // sender that has closed its end makes the send fail.
        ssize_t n;
        do
            n = ::send(mFd, &cAnswer, 1, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        bDelivered = n == 1;
    }
    Close();
    return bDelivered;
}

void HandOverConnection::Close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

Status HandOver(const std::string& sFolder, const std::string& sPath, int nTimeoutMs)
{
    const std::string sSocket = sFolder + "/" + SocketName();
    if (sPath.empty() || sPath.front() != '/' || sPath.size() > kMaxHandOverPath
        || sPath.find('\0') != std::string::npos)
        return Status::Error("hand over", sPath, "not an absolute path that can be handed over");
    int nFolderFd = -1;
    if (Status st = OpenOwnFolder(sFolder, nFolderFd); !st.ok())
        return st;
    const sockaddr_un address = AddressIn(nFolderFd);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);

    // Connected: asked again every 20 ms while nobody listens yet.
    int fd = -1;
    int nLastErr = 0;
    for (;;) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            nLastErr = errno;
            break;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        nLastErr = errno;
        ::close(fd);
        fd = -1;
        if (MillisecondsLeft(deadline) == 0)
            break;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::min(20, MillisecondsLeft(deadline))));
    }
    ::close(nFolderFd);
    if (fd < 0)
        return Status::FromErrno(nLastErr, "connect", sSocket);

    Status result = Status::Error("hand over", sSocket, "no answer in time");
    if (!PeerIsThisUser(fd)) {
        result = Status::Error("hand over", sSocket, "the listener is not of this user");
    } else {
        std::string sMessage = sPath;
        sMessage.push_back('\0');
        size_t nSent = 0;
        while (nSent < sMessage.size() && WaitFor(fd, POLLOUT, deadline)) {
            const ssize_t n
                = ::send(fd, sMessage.data() + nSent, sMessage.size() - nSent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;
            nSent += static_cast<size_t>(n);
        }
        char cAnswer = 0;
        while (nSent == sMessage.size() && WaitFor(fd, POLLIN, deadline)) {
            const ssize_t n = ::recv(fd, &cAnswer, 1, 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n == 1 && cAnswer == '1')
                result = Status::Ok();
            else
                result = Status::Error("hand over", sSocket, "the path was not taken");
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace platform
