// The folder walk through POSIX calls: openat and fdopendir, so that each folder is read through
// the descriptor it was opened with and a folder swapped for a link while the walk runs is not
// followed.

#include "platform/DirectoryWalk.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

class Walker
{
public:
    Walker(const WalkOptions& options, std::vector<std::string>& files,
           std::vector<Status>& failures)
        : mOptions(options), mFiles(files), mFailures(failures)
    { }

    // Walks the open folder fd (taking it over) whose path is sPath.
    void Walk(int fd, const std::string& sPath)
    {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            mFailures.push_back(Status::FromErrno(errno, "read folder", sPath));
            ::close(fd);
            return;
        }
        // Links can lead back into a folder already walked; each is walked once.
        if (!mSeen.insert({ st.st_dev, st.st_ino }).second) {
            ::close(fd);
            return;
        }
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            mFailures.push_back(Status::FromErrno(errno, "read folder", sPath));
            ::close(fd);
            return;
        }
        const std::string sPrefix = sPath.ends_with('/') ? sPath : sPath + "/";
        std::vector<std::pair<std::string, bool>> subFolders; // name, reached through a link
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0)
                    mFailures.push_back(Status::FromErrno(errno, "read folder", sPath));
                break;
            }
            const std::string_view sName = entry->d_name;
            if (sName == "." || sName == "..")
                continue;
            if (sName.front() == '.' && !mOptions.bHidden)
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
            if (type == DT_DIR) {
                if (!bLink || mOptions.bFollowLinks)
                    subFolders.emplace_back(std::string(sName), bLink);
            } else if (type == DT_REG && (!mOptions.wanted || mOptions.wanted(sName))) {
                mFiles.push_back(sPrefix + std::string(sName));
            }
        }
        // The sub-folders after the listing is closed: one open folder per level, not one
        // per entry.
        const int parent = ::dup(::dirfd(dir));
        ::closedir(dir);
        if (parent < 0) {
            mFailures.push_back(Status::FromErrno(errno, "read folder", sPath));
            return;
        }
        for (const auto& [sName, bLink] : subFolders) {
            const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (bLink ? 0 : O_NOFOLLOW);
            const int child = ::openat(parent, sName.c_str(), flags);
            if (child < 0) {
                mFailures.push_back(Status::FromErrno(errno, "read folder", sPrefix + sName));
                continue;
            }
            Walk(child, sPrefix + sName);
        }
        ::close(parent);
    }

private:
    const WalkOptions& mOptions;
    std::vector<std::string>& mFiles;
    std::vector<Status>& mFailures;
    std::set<std::pair<dev_t, ino_t>> mSeen;
};

} // namespace

void WalkDirectory(const std::string& sFolder, const WalkOptions& options,
                   std::vector<std::string>& files, std::vector<Status>& failures)
{
    // The folder named by the caller is opened as named, links included.
    const int fd = ::open(sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failures.push_back(Status::FromErrno(errno, "read folder", sFolder));
        return;
    }
    Walker(options, files, failures).Walk(fd, sFolder);
}

bool MatchesPattern(const std::string& sPattern, const std::string& sName)
{
    return ::fnmatch(sPattern.c_str(), sName.c_str(), FNM_CASEFOLD) == 0;
}

} // namespace platform
