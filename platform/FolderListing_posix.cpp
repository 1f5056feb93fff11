// Folders of the real disk read through their descriptors: each folder in a folder is opened
// with openat from the descriptor of its parent (O_NOFOLLOW unless a link is to be followed) and
// listed through a copy of its own descriptor, so that a folder swapped for a link while it is
// read is not followed.

#include "platform/OwnedFd.h"
#include "platform/PosixFileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class RealFolder final : public FolderReader
{
public:
    // Takes over fd, a folder opened as sPath; an error when it cannot be examined.
    static Status Take(int fd, const std::string& sPath, std::unique_ptr<FolderReader>& folder)
    {
        OwnedFd owned(fd);
        struct stat st;
        if (::fstat(owned.get(), &st) != 0)
            return Status::FromErrno(errno, "read folder", sPath);
        folder.reset(
            new RealFolder(std::move(owned), sPath,
                           { static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino) }));
        return Status::Ok();
    }

    Identity Id() const override { return mId; }

    Status List(const EntryFunction& each) override
    {
        // The listing reads a copy of the descriptor, which it closes: the folder stays held by
        // one descriptor while the folders in it wait to be opened, not by one per entry.
        DIR* dir = ::fdopendir(::dup(mFd.get()));
        if (!dir)
            return Status::FromErrno(errno, "read folder", mPath);
        Status result = Status::Ok();
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    result = Status::FromErrno(errno, "read folder", mPath);
                break;
            }
            const std::string_view sName = entry->d_name;
            if (sName == "." || sName == "..")
                continue;
            unsigned char type = entry->d_type;
            bool bLink = type == DT_LNK;
            if (type == DT_UNKNOWN || bLink) {
                struct stat entrySt;
                if (::fstatat(::dirfd(dir), entry->d_name, &entrySt, AT_SYMLINK_NOFOLLOW) != 0)
                    continue; // gone since it was listed
                bLink = S_ISLNK(entrySt.st_mode);
                if (bLink && ::fstatat(::dirfd(dir), entry->d_name, &entrySt, 0) != 0)
                    continue; // a dangling link names nothing
                type = S_ISDIR(entrySt.st_mode) ? DT_DIR : S_ISREG(entrySt.st_mode) ? DT_REG : 0;
            }
            each(sName,
                 type == DT_DIR       ? FileKind::Directory
                     : type == DT_REG ? FileKind::Regular
                                      : FileKind::Other,
                 bLink);
        }
        ::closedir(dir);
        return result;
    }

    Status OpenFolder(const std::string& sName, bool bFollowLink, const std::string& sPath,
                      std::unique_ptr<FolderReader>& folder) override
    {
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (bFollowLink ? 0 : O_NOFOLLOW);
        const int fd = ::openat(mFd.get(), sName.c_str(), flags);
        if (fd < 0)
            return Status::FromErrno(errno, "read folder", sPath);
        return Take(fd, sPath, folder);
    }

private:
    RealFolder(OwnedFd fd, const std::string& sPath, Identity id)
        : mFd(std::move(fd)), mPath(sPath), mId(id)
    { }

    OwnedFd mFd;
    std::string mPath;
    Identity mId;
};

} // namespace

Status PosixFileSystem::OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder)
{
    // The folder named by the caller is opened as named, links included.
    const int fd = ::open(sPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::FromErrno(errno, "read folder", sPath);
    return RealFolder::Take(fd, sPath, folder);
}

} // namespace platform
