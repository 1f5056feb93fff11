// The real disk's facts of entries, through lstat(2) and lchown(2), and the trusted walk of a
// path that may be a link of the user's (TrustedPath.h).

#include "platform/PosixFileSystem.h"
#include "platform/TrustedPath.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The text stored in the symbolic link sPath.
Status ReadLink(const std::string& sPath, std::string& sTarget)
{
    sTarget.clear();
    // A link's text may be as long as a path can be; grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink(sPath.c_str(), buffer.data(), buffer.size());
        if (n < 0)
            return Status::FromErrno(errno, "read link", sPath);
        if (static_cast<size_t>(n) < buffer.size()) {
            sTarget.assign(buffer.data(), static_cast<size_t>(n));
            return Status::Ok();
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

PathFacts PosixFileSystem::FactsOf(const std::string& sPath)
{
    PathFacts facts;
    struct stat st;
    if (::lstat(sPath.c_str(), &st) != 0)
        return facts;
    facts.bLink = S_ISLNK(st.st_mode);
    facts.kind = S_ISREG(st.st_mode) ? FileKind::Regular
        : S_ISDIR(st.st_mode)        ? FileKind::Directory
                                     : FileKind::Other;
    facts.bOwnedByUser = st.st_uid == ::geteuid();
    facts.nMode = static_cast<uint32_t>(st.st_mode & 07777);
    facts.nOwner = st.st_uid;
    facts.nGroup = st.st_gid;
    return facts;
}

bool PosixFileSystem::CanGiveFilesAway()
{
    return ::geteuid() == 0;
}

Status PosixFileSystem::GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                                  bool bOwnerToo)
{
    struct stat st;
    if (::lstat(sPath.c_str(), &st) != 0)
        return Status::FromErrno(errno, "set the owner of", sPath);
    if (st.st_uid == nOwner && st.st_gid == nGroup)
        return Status::Ok();
    if (!bOwnerToo) {
        if (st.st_gid != nGroup)
            (void)::lchown(sPath.c_str(), static_cast<uid_t>(-1), static_cast<gid_t>(nGroup));
        return Status::Ok();
    }
    if (::lchown(sPath.c_str(), static_cast<uid_t>(nOwner), static_cast<gid_t>(nGroup)) != 0)
        return Status::FromErrno(errno, "set the owner of", sPath);
    return Status::Ok();
}

Status PosixFileSystem::FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file)
{
    file.sPath = sPath;
    file.nMode.reset();
    TrustedPlace place;
    if (Status st = ResolveTrustedPath(sPath, place, false, {}, nMaxLinks); !st.ok())
        return st;
    if (place.Exists() && S_ISREG(place.Facts().st_mode))
        file.nMode = static_cast<uint32_t>(place.Facts().st_mode & 0777);
    if (place.ReachedThroughLink()) {
        // The folder held open, by the name the kernel knows it by.
        std::string sFolder;
        if (Status read = ReadLink(place.PinnedFolder(), sFolder); !read.ok())
            return read;
        file.sPath = (sFolder == "/" ? "" : sFolder) + "/" + place.Name();
    }
    return Status::Ok();
}

} // namespace platform
