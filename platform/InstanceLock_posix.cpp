#include "platform/InstanceLock.h"

#include "platform/ProgramInfo.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The base directory rules ask for a runtime folder owned by the user with mode 0700; one that
// is not may be shared, and a lock there could be taken by anyone.
bool IsOwnRuntimeFolder(const char* sPath)
{
    struct stat st;
    return sPath && sPath[0] == '/' && ::lstat(sPath, &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

Status FindLockFolder(OwnFolders& disk, std::string& sFolder)
{
    sFolder.clear();
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsOwnRuntimeFolder(runtime)) {
        sFolder = runtime;
        return Status::Ok();
    }
    const std::string sPath = UserFolderBelow("XDG_CACHE_HOME", ".cache");
    if (sPath.empty())
        return Status::Error("find folder", "~/.cache/" + ProductName(),
                             "neither XDG_RUNTIME_DIR, XDG_CACHE_HOME nor HOME can be used");
    if (Status st = disk.CreateDirectories(sPath); !st.ok())
        return st.WithPath(sPath);
    if (Status st = disk.CheckOwnFolder(sPath); !st.ok())
        return st;
    sFolder = sPath;
    return Status::Ok();
}

InstanceLock::~InstanceLock()
{
    // The file stays: removing it would let a process that opened it a moment ago lock the old
    // file while a third one makes and locks a new one.
    if (mFd >= 0)
        ::close(mFd);
}

InstanceLock::Result InstanceLock::Acquire()
{
    std::string sFolder;
    if (mProblem = FindLockFolder(mDisk, sFolder); !mProblem.ok())
        return Result::Unavailable;
    mPath = sFolder + "/" + ProductName() + ".lock";
    // Close-on-exec: a viewer the program starts must not keep the lock after the program ends.
    const int fd = ::open(mPath.c_str(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        mProblem = Status::FromErrno(errno, "open", mPath);
        return Result::Unavailable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        mProblem = Status::Error("lock", mPath, "it is not a file of this user's");
        return Result::Unavailable;
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
        mFd = fd;
        return Result::Acquired;
    }
    const int nErr = errno;
    ::close(fd);
    if (nErr == EAGAIN || nErr == EACCES)
        return Result::HeldByAnother;
    mProblem = Status::FromErrno(nErr, "lock", mPath);
    return Result::Unavailable;
}

} // namespace platform
