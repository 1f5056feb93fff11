// The real disk's kinds, whole files and own folders, through POSIX calls.

#include "platform/PosixFileSystem.h"

#include "platform/DeadTemporaries.h"
#include "platform/DescriptorWrite.h"
#include "platform/LongPath.h"
#include "platform/OwnedFd.h"
#include "platform/TrustedPath.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FileKind KindOfMode(mode_t nMode)
{
    if (S_ISREG(nMode))
        return FileKind::Regular;
    if (S_ISDIR(nMode))
        return FileKind::Directory;
    return FileKind::Other;
}

// Reads the regular file open as fd (st its status, sPath its name in errors): sets nLength to its
// true length and, when that is at most nMaxBytes, reads the whole file into the nLength bytes
// that room(nLength) gives.
template<typename Room>
Status ReadOpened(int fd, const struct stat& st, const std::string& sPath, int64_t nMaxBytes,
                  int64_t& nLength, Room room)
{
    nLength = st.st_size;
    if (nLength > nMaxBytes)
        return Status::Ok();
    const auto nSize = static_cast<size_t>(nLength);
    char* p = room(nSize);
    size_t got = 0;
    while (got < nSize) {
        ssize_t n = ::read(fd, p + got, nSize - got);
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

// Opens sPath and reads it as ReadOpened does.
template<typename Room>
Status ReadWhole(const std::string& sPath, int64_t nMaxBytes, int64_t& nLength, Room room)
{
    nLength = 0;
    // O_NONBLOCK: a pipe or device put in place of the file must not hang the reader.
    // A page found deep in a walk may have a path longer than one call takes.
    OwnedFd fd(OpenLongPath(sPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return Status::FromErrno(errno, "open", sPath);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return Status::FromErrno(errno, "stat", sPath);
    if (!S_ISREG(st.st_mode))
        return Status::Error("open", sPath, "not a regular file");
    return ReadOpened(fd.get(), st, sPath, nMaxBytes, nLength, room);
}

} // namespace

FileSystem& RealFileSystem()
{
    static PosixFileSystem fs;
    return fs;
}

FileKind PosixFileSystem::KindOf(const std::string& sPath)
{
    struct stat st;
    if (StatLongPath(sPath, st, true) != 0)
        return FileKind::Missing;
    return KindOfMode(st.st_mode);
}

FileKind PosixFileSystem::EntryKindOf(const std::string& sPath)
{
    struct stat st;
    if (StatLongPath(sPath, st, false) != 0)
        return FileKind::Missing;
    return KindOfMode(st.st_mode);
}

Status PosixFileSystem::ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                                 int64_t& nLength)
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

Status PosixFileSystem::ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                    ContentBlock& content, int64_t& nLength)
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

Status PosixFileSystem::ReadListedContent(const std::string& sPath, int64_t nMaxBytes,
                                          ContentBlock& content, int64_t& nLength, bool& bRead)
{
    bRead = false;
    nLength = 0;
    // The walk saw a regular file of its own here: opened as one path step fewer than asking its
    // kind first. O_NOFOLLOW: what became a link since is asked about as any path is (and
    // followed as then); O_NONBLOCK: what became a pipe must not hang. A path longer than one
    // call takes goes the long way too.
    if (sPath.size() >= PATH_MAX || std::memchr(sPath.data(), 0, sPath.size()))
        return Status::Ok();
    OwnedFd fd(::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    if (fd.get() < 0)
        return Status::Ok();
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Status::Ok();
    bRead = true;
    content.Resize(0);
    Status status = ReadOpened(fd.get(), st, sPath, nMaxBytes, nLength, [&](size_t n) {
        content.Resize(n);
        return content.data();
    });
    if (!status.ok())
        content.Resize(0);
    return status;
}

Status PosixFileSystem::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                     std::optional<uint32_t> nMode)
{
    // Created with at most the asked bits (the umask only takes bits away), then given exactly
    // those before any content is in it: the file is never more open than asked.
    OwnedFd fd(::open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      nMode ? static_cast<mode_t>(*nMode & 0777) : 0644));
    if (fd.get() < 0)
        return Status::FromErrno(errno, "create", sPath);
    Status result = Status::Ok();
    if (nMode && ::fchmod(fd.get(), static_cast<mode_t>(*nMode & 0777)) != 0)
        result = Status::FromErrno(errno, "set the mode of", sPath);
    // The lock tells a later writer that this file is alive (see RemoveDeadTemporaries). It is
    // not waited for: whoever holds it for the moment (such a writer looking at the file, or
    // anyone who may read it) finds a file too young to be taken for dead.
    (void)::flock(fd.get(), LOCK_EX | LOCK_NB);
    if (result.ok())
        result = WriteAllTo(fd.get(), sContent, sPath);
    if (result.ok() && ::fsync(fd.get()) != 0)
        result = Status::FromErrno(errno, "flush", sPath);
    if (fd.Close() != 0 && result.ok())
        result = Status::FromErrno(errno, "close", sPath);
    if (!result.ok())
        ::unlink(sPath.c_str());
    return result;
}

Status PosixFileSystem::Rename(const std::string& sFrom, const std::string& sTo)
{
    if (::rename(sFrom.c_str(), sTo.c_str()) != 0)
        return Status::FromErrno(errno, "rename", sFrom);
    return Status::Ok();
}

void PosixFileSystem::RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                            size_t nSuffix, int64_t nMinAgeSeconds)
{
    OwnedFd dir(::open(sDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        RemoveDeadTemporariesIn(dir.get(), sPrefix, nSuffix, nMinAgeSeconds);
}

Status PosixFileSystem::RemoveFile(const std::string& sPath)
{
    if (::unlink(sPath.c_str()) != 0)
        return Status::FromErrno(errno, "delete", sPath);
    return Status::Ok();
}

Status PosixFileSystem::CreateDirectories(const std::string& sPath)
{
    FolderMaking making;
    making.bMake = true;
    making.nMode = 0700;
    making.bExact = true;
    making.bOnlyInOwnFolders = true;
    TrustedPlace place;
    return ResolveTrustedPath(sPath, place, true, making);
}

Status PosixFileSystem::CheckOwnFolder(const std::string& sPath)
{
    struct stat st;
    if (::lstat(sPath.c_str(), &st) != 0)
        return Status::FromErrno(errno, "use folder", sPath);
    if (S_ISLNK(st.st_mode))
        return Status::Error("use folder", sPath, "it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return Status::Error("use folder", sPath, "it is not a folder");
    // The folder it is in matters only for a folder of the user's: another's is refused first.
    EntryOwner parentOwner;
    if (st.st_uid == ::geteuid()) {
        struct stat parent;
        const std::string sParent = std::filesystem::path(sPath).parent_path().string();
        if (::stat(sParent.empty() ? "." : sParent.c_str(), &parent) != 0)
            return Status::FromErrno(errno, "use folder", sParent);
        parentOwner = OwnerOf(parent);
    }
    if (const char* why = OwnFolderRefusal(OwnerOf(st), parentOwner, ::geteuid()))
        return Status::Error("use folder", sPath, why);
    return Status::Ok();
}

bool PosixFileSystem::IsWritableDirectory(const std::string& sPath)
{
    struct stat st;
    return ::stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
        && ::access(sPath.c_str(), W_OK | X_OK) == 0;
}

} // namespace platform
