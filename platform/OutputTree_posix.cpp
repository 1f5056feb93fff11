// The output folder through descriptors: each folder on the way is opened with O_NOFOLLOW from
// the descriptor of its parent, and the file is written through the path /proc/self/fd/N of
// the last one, which the kernel resolves to exactly that open folder. A folder renamed or
// replaced by a link meanwhile therefore changes nothing about where the file goes.

#include "platform/OutputTree.h"

#include "platform/FileReplacement.h"
#include "platform/FileWrites.h"
#include "platform/TrustedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr mode_t kFolderMode = 0755;

Status CheckOwned(int fd, const std::string& sPath)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return Status::FromErrno(errno, "open folder", sPath);
    if (!S_ISDIR(st.st_mode))
        return Status::Error("open folder", sPath, "not a folder");
    if (st.st_uid != ::geteuid())
        return Status::Error("open folder", sPath, "the folder belongs to another user");
    return Status::Ok();
}

} // namespace

OutputTree::~OutputTree()
{
    if (mFd >= 0)
        ::close(mFd);
}

Status OutputTree::Open(const std::string& sRoot)
{
    // The root and its parents are reached as TrustedPath.h says: no link another user owns or
    // could swap is followed on the way, and each folder is held by its descriptor.
    FolderMaking making;
    making.bMake = true;
    making.nMode = kFolderMode;
    making.bOnlyInOwnFolders = false; // the root is checked below, once it is there
    TrustedPlace place;
    if (Status st = ResolveTrustedPath(sRoot, place, true, making); !st.ok())
        return st;
    const int fd = ::openat(place.Folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Status::FromErrno(errno, "open folder", sRoot);
    if (Status st = CheckOwned(fd, sRoot); !st.ok()) {
        ::close(fd);
        return st;
    }
    if (mFd >= 0)
        ::close(mFd);
    mFd = fd;
    mRoot = sRoot.ends_with('/') ? sRoot : sRoot + "/";
    return Status::Ok();
}

Status OutputTree::OpenFolderOf(const std::string& sRelative, int& nFolder,
                                std::string& sName) const
{
    const std::string sTarget = mRoot + sRelative;
    if (mFd < 0)
        return Status::Error("write", sTarget, "the output folder is not open");
    int fd = ::dup(mFd);
    if (fd < 0)
        return Status::FromErrno(errno, "open folder", mRoot);
    size_t start = 0;
    Status result = Status::Ok();
    for (;;) {
        const size_t slash = sRelative.find('/', start);
        const std::string sPart = sRelative.substr(
            start, slash == std::string::npos ? std::string::npos : slash - start);
        // A NUL byte would end the name where the system reads it: another file's name.
        if (sPart.empty() || sPart == "." || sPart == ".."
            || sPart.find('\0') != std::string::npos) {
            result = Status::Error("write", sTarget, "not a path below the output folder");
            break;
        }
        if (slash == std::string::npos) {
            nFolder = fd;
            sName = sPart;
            return Status::Ok();
        }
        const std::string sFolder = mRoot + sRelative.substr(0, slash);
        if (::mkdirat(fd, sPart.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            result = Status::FromErrno(errno, "create folder", sFolder);
            break;
        }
        const int child
            = ::openat(fd, sPart.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0) {
            result = Status::FromErrno(errno, "open folder", sFolder);
            break;
        }
        ::close(fd);
        fd = child;
        if (result = CheckOwned(fd, sFolder); !result.ok())
            break;
        start = slash + 1;
    }
    ::close(fd);
    return result;
}

Status OutputTree::Write(const std::string& sRelative, std::string_view sContent) const
{
    int fd = -1;
    std::string sName;
    if (Status st = OpenFolderOf(sRelative, fd, sName); !st.ok())
        return st;
    const std::string sPinned = "/proc/self/fd/" + std::to_string(fd) + "/" + sName;
    Status result = ReplaceFile(mFiles, sPinned, sContent).WithPath(mRoot + sRelative);
    ::close(fd);
    return result;
}

Status OutputTree::WriteFrom(const std::string& sRelative,
                             const std::function<bool(ByteSink& sink)>& write) const
{
    int fd = -1;
    std::string sName;
    if (Status st = OpenFolderOf(sRelative, fd, sName); !st.ok())
        return st;
    const std::string sTarget = mRoot + sRelative;
    FileReplacement file;
    Status result = file.Begin(fd, sName, sTarget);
    ::close(fd); // the replacement keeps a descriptor of its own
    if (!result.ok())
        return result;
    if (!write(file)) {
        result = file.Problem().ok()
            ? Status::Error("write", sTarget, "the content could not be written")
            : file.Problem();
        file.Abandon();
        return result;
    }
    return file.Commit();
}

} // namespace platform
