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
#include <vector>

namespace platform {

namespace {

// A folder being walked: open while the sub-folders found in it wait to be walked.
struct Level
{
    int fd = -1;
    std::string sPrefix; // its path and "/"
    std::vector<std::pair<std::string, bool>> subFolders; // name, reached through a link
    size_t nNext = 0;
};

class Walker
{
public:
    Walker(const WalkOptions& options, std::vector<std::string>& files,
           std::vector<Status>& failures)
        : mOptions(options), mFiles(files), mFailures(failures)
    { }

    ~Walker()
    {
        for (Level& level : mLevels)
            ::close(level.fd);
    }

    // Walks the open folder fd (taking it over) whose path is sPath, and everything below it,
    // one level of the stack per depth (no recursion: a deep tree cannot exhaust the stack).
    void Walk(int fd, const std::string& sPath)
    {
        Enter(fd, sPath);
        while (!mLevels.empty()) {
            Level& level = mLevels.back();
            if (level.nNext == level.subFolders.size()) {
                ::close(level.fd);
                mLevels.pop_back();
                continue;
            }
            const auto& [sName, bLink] = level.subFolders[level.nNext++];
            const std::string sChild = level.sPrefix + sName;
            if (mLevels.size() >= kMaxWalkDepth) {
                mFailures.push_back(
                    Status::Error("read folder", sChild,
                                  "more than " + std::to_string(kMaxWalkDepth) + " folders deep"));
                continue;
            }
            const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (bLink ? 0 : O_NOFOLLOW);
            const int child = ::openat(level.fd, sName.c_str(), flags);
            if (child < 0) {
                mFailures.push_back(Status::FromErrno(errno, "read folder", sChild));
                continue;
            }
            Enter(child, sChild); // may move the levels: level is not used after this
        }
    }

private:
    // Lists the open folder fd (taking it over): its wanted files are taken, and its
    // sub-folders wait on a new level.
    void Enter(int fd, const std::string& sPath)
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
        Level level;
        level.sPrefix = sPath.ends_with('/') ? sPath : sPath + "/";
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
                    level.subFolders.emplace_back(std::string(sName), bLink);
            } else if (type == DT_REG && (!mOptions.wanted || mOptions.wanted(sName))) {
                mFiles.push_back(level.sPrefix + std::string(sName));
            }
        }
        // The sub-folders after the listing is closed: one open folder per level, not one
        // per entry.
        level.fd = ::dup(::dirfd(dir));
        ::closedir(dir);
        if (level.fd < 0) {
            mFailures.push_back(Status::FromErrno(errno, "read folder", sPath));
            return;
        }
        mLevels.push_back(std::move(level));
    }

    const WalkOptions& mOptions;
    std::vector<std::string>& mFiles;
    std::vector<Status>& mFailures;
    std::set<std::pair<dev_t, ino_t>> mSeen;
    std::vector<Level> mLevels;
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
