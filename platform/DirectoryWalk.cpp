#include "platform/DirectoryWalk.h"

#include <memory>
#include <set>
#include <utility>

namespace platform {

namespace {

// A folder being walked: open while the sub-folders found in it wait to be walked.
struct Level
{
    std::unique_ptr<FolderReader> folder;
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

    // Walks the open folder whose path is sPath, and everything below it, one level of the
    // stack per depth (no recursion: a deep tree cannot exhaust the stack).
    void Walk(std::unique_ptr<FolderReader> folder, const std::string& sPath)
    {
        Enter(std::move(folder), sPath);
        while (!mLevels.empty()) {
            Level& level = mLevels.back();
            if (level.nNext == level.subFolders.size()) {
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
            std::unique_ptr<FolderReader> child;
            if (Status st = level.folder->OpenFolder(sName, bLink, sChild, child); !st.ok()) {
                mFailures.push_back(std::move(st));
                continue;
            }
            Enter(std::move(child), sChild); // may move the levels: level is not used after this
        }
    }

private:
    // Lists the open folder: its wanted files are taken, and its sub-folders wait on a new
    // level.
    void Enter(std::unique_ptr<FolderReader> folder, const std::string& sPath)
    {
        // Links can lead back into a folder already walked; each is walked once.
        if (!mSeen.insert(folder->Id()).second)
            return;
        Level level;
        level.sPrefix = sPath.ends_with('/') ? sPath : sPath + "/";
        Status st = folder->List([&](std::string_view sName, FileKind kind, bool bLink) {
            if (sName.front() == '.' && !mOptions.bHidden)
                return;
            if (kind == FileKind::Directory) {
                if (!bLink || mOptions.bFollowLinks)
                    level.subFolders.emplace_back(std::string(sName), bLink);
            } else if (kind == FileKind::Regular && (!mOptions.wanted || mOptions.wanted(sName))) {
                mFiles.push_back(level.sPrefix + std::string(sName));
            }
        });
        if (!st.ok())
            mFailures.push_back(std::move(st));
        level.folder = std::move(folder);
        mLevels.push_back(std::move(level));
    }

    const WalkOptions& mOptions;
    std::vector<std::string>& mFiles;
    std::vector<Status>& mFailures;
    std::set<FolderReader::Identity> mSeen;
    std::vector<Level> mLevels;
};

} // namespace

void WalkDirectory(FolderListing& folders, const std::string& sFolder, const WalkOptions& options,
                   std::vector<std::string>& files, std::vector<Status>& failures)
{
    std::unique_ptr<FolderReader> folder;
    if (Status st = folders.OpenFolder(sFolder, folder); !st.ok()) {
        failures.push_back(std::move(st));
        return;
    }
    Walker(options, files, failures).Walk(std::move(folder), sFolder);
}

} // namespace platform
