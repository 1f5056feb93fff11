#include "platform/ScratchFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

constexpr const char* kOperation = "scratch file";

std::string ScratchParent()
{
    const char* s = std::getenv("TMPDIR");
    // An unset, empty or relative TMPDIR gives /tmp.
    return s && *s == '/' ? std::string(s) : std::string("/tmp");
}

// Opens a file without a name in the folder dirFd, or, where the file system cannot, one that
// loses its name at once.
int OpenUnnamed(int dirFd)
{
    int fd = openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors mean that O_TMPFILE is not supported here; a kernel that does not know it
    // reports EISDIR. Any other failure is final.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    fd = openat(dirFd, "run", O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        unlinkat(dirFd, "run", 0);
    return fd;
}

} // namespace

ScratchFile::~ScratchFile()
{
    if (mFd >= 0)
        close(mFd);
}

// The source is left with -1 and size 0, so its destructor closes nothing.
ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : mFd(std::exchange(other.mFd, -1)), mSize(std::exchange(other.mSize, 0))
{ }

ScratchFile& ScratchFile::operator=(ScratchFile&& other) noexcept
{
    if (this != &other) {
        if (mFd >= 0)
            close(mFd);
        mFd = std::exchange(other.mFd, -1);
        mSize = std::exchange(other.mSize, 0);
    }
    return *this;
}

Status ScratchFile::Open()
{
    // A file without a name, made in the parent folder itself: no name of it is ever seen there,
    // so nothing can be left behind, and nothing planted there is followed.
    const std::string sParent = ScratchParent();
    if (const int fd = open(sParent.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); fd >= 0) {
        if (mFd >= 0)
            close(mFd);
        mFd = fd;
        mSize = 0;
        return Status::Ok();
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return Status::FromErrno(errno, kOperation, sParent);
    // Where the file system has no such files: one that loses its name at once, in a fresh
    // folder of the user's alone.
    std::string sFolder = sParent + "/linzor-XXXXXX";
    if (!mkdtemp(sFolder.data()))
        return Status::FromErrno(errno, kOperation, sFolder);
    const int dirFd = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int nErrno = errno;
    int fd = -1;
    if (dirFd >= 0) {
        struct stat st
        {
        };
        // The folder just made, unless someone replaced it meanwhile.
        if (fstat(dirFd, &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077) == 0) {
            fd = OpenUnnamed(dirFd);
            nErrno = errno;
        } else {
            nErrno = EPERM;
        }
        close(dirFd);
    }
    rmdir(sFolder.c_str());
    if (fd < 0)
        return Status::FromErrno(nErrno, kOperation, sFolder);
    if (mFd >= 0)
        close(mFd);
    mFd = fd;
    mSize = 0;
    return Status::Ok();
}

Status ScratchFile::Append(std::string_view sBytes)
{
    const char* p = sBytes.data();
    size_t n = sBytes.size();
    while (n > 0) {
        // After a short write the rest follows at the new mSize; on an error mSize still counts
        // the bytes already written.
        const ssize_t nDone = pwrite(mFd, p, n, mSize);
        if (nDone < 0) {
            if (errno == EINTR)
                continue;
            return Status::FromErrno(errno, kOperation, "write");
        }
        p += nDone;
        n -= static_cast<size_t>(nDone);
        mSize += nDone;
    }
    return Status::Ok();
}

Status ScratchFile::ReadAt(int64_t nOffset, char* p, size_t nMax, size_t& nRead) const
{
    for (;;) {
        const ssize_t n = pread(mFd, p, nMax, nOffset);
        if (n >= 0) {
            nRead = static_cast<size_t>(n);
            return Status::Ok();
        }
        if (errno != EINTR)
            return Status::FromErrno(errno, kOperation, "read");
    }
}

} // namespace platform
