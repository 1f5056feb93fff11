// The real file system, through POSIX calls.

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd) : mFd(fd) { }
    ~Fd()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return mFd; }
    // Closes now and reports the result, since a failed close can mean lost data.
    int Close()
    {
        int r = ::close(mFd);
        mFd = -1;
        return r;
    }

private:
    int mFd;
};

class PosixFileSystem final : public FileSystem
{
public:
    FileKind KindOf(const std::string& sPath) override
    {
        struct stat st;
        if (::stat(sPath.c_str(), &st) != 0)
            return FileKind::Missing;
        if (S_ISREG(st.st_mode))
            return FileKind::Regular;
        if (S_ISDIR(st.st_mode))
            return FileKind::Directory;
        return FileKind::Other;
    }

    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override
    {
        sContent.clear();
        Status st = ReadWhole(sPath, nMaxBytes, nLength, [&](size_t n) {
            sContent.resize(n);
            return sContent.data();
        });
        if (!st.ok())
            sContent.clear();
        return st;
    }

    Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                       int64_t& nLength) override
    {
        content.Resize(0);
        Status st = ReadWhole(sPath, nMaxBytes, nLength, [&](size_t n) {
            content.Resize(n);
            return content.data();
        });
        if (!st.ok())
            content.Resize(0);
        return st;
    }

    Status WriteNewFile(const std::string& sPath, std::string_view sContent) override
    {
        Fd fd(::open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (fd.get() < 0)
            return Status::FromErrno(errno, "create", sPath);
        Status result = Status::Ok();
        size_t put = 0;
        while (put < sContent.size()) {
            ssize_t n = ::write(fd.get(), sContent.data() + put, sContent.size() - put);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = Status::FromErrno(errno, "write", sPath);
                break;
            }
            put += static_cast<size_t>(n);
        }
        if (result.ok() && ::fsync(fd.get()) != 0)
            result = Status::FromErrno(errno, "flush", sPath);
        if (fd.Close() != 0 && result.ok())
            result = Status::FromErrno(errno, "close", sPath);
        if (!result.ok())
            ::unlink(sPath.c_str());
        return result;
    }

    Status Rename(const std::string& sFrom, const std::string& sTo) override
    {
        if (::rename(sFrom.c_str(), sTo.c_str()) != 0)
            return Status::FromErrno(errno, "rename", sFrom);
        return Status::Ok();
    }

    Status RenameNoReplace(const std::string& sFrom, const std::string& sTo) override
    {
        if (::syscall(SYS_renameat2, AT_FDCWD, sFrom.c_str(), AT_FDCWD, sTo.c_str(),
                      RENAME_NOREPLACE)
            == 0)
            return Status::Ok();
        if (errno != EINVAL && errno != ENOSYS)
            return Status::FromErrno(errno, "rename", sFrom);
        // File systems without renameat2: a hard link refuses an existing target as well.
        if (::link(sFrom.c_str(), sTo.c_str()) != 0)
            return Status::FromErrno(errno, "rename", sFrom);
        ::unlink(sFrom.c_str());
        return Status::Ok();
    }

    Status RemoveFile(const std::string& sPath) override
    {
        if (::unlink(sPath.c_str()) != 0)
            return Status::FromErrno(errno, "delete", sPath);
        return Status::Ok();
    }

    Status CreateDirectories(const std::string& sPath) override
    {
        std::error_code ec;
        std::filesystem::create_directories(sPath, ec);
        if (ec)
            return Status::Error("create folder", sPath, ec.message());
        return Status::Ok();
    }

    bool IsWritableDirectory(const std::string& sPath) override
    {
        struct stat st;
        return ::stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
            && ::access(sPath.c_str(), W_OK | X_OK) == 0;
    }

private:
    // Opens sPath, sets nLength to its true length and, when that is at most nMaxBytes, reads
    // the whole file into the nLength bytes that room(nLength) gives.
    template<typename Room>
    static Status ReadWhole(const std::string& sPath, int64_t nMaxBytes, int64_t& nLength,
                            Room room)
    {
        nLength = 0;
        // O_NONBLOCK: a pipe or device put in place of the file must not hang the reader.
        Fd fd(::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0)
            return Status::FromErrno(errno, "open", sPath);
        struct stat st;
        if (::fstat(fd.get(), &st) != 0)
            return Status::FromErrno(errno, "stat", sPath);
        if (!S_ISREG(st.st_mode))
            return Status::Error("open", sPath, "not a regular file");
        nLength = st.st_size;
        if (nLength > nMaxBytes)
            return Status::Ok();
        const auto nSize = static_cast<size_t>(nLength);
        char* p = room(nSize);
        size_t got = 0;
        while (got < nSize) {
            ssize_t n = ::read(fd.get(), p + got, nSize - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return Status::FromErrno(errno, "read", sPath);
            if (n == 0)
                return Status::Error("read", sPath, "the file became shorter while it was read");
            got += static_cast<size_t>(n);
        }
        return Status::Ok();
    }
};

} // namespace

FileSystem& RealFileSystem()
{
    static PosixFileSystem fs;
    return fs;
}

} // namespace platform
