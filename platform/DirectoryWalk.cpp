#include "platform/DirectoryWalk.h"

#include <algorithm>
#include <utility>

namespace platform {

// A folder being walked: open while the entries found in it wait to be taken. Its entries are
// sorted by name, a folder's name with "/" after it: so the files come in the byte order of
// their whole paths, as if all paths were sorted at once.
struct FolderWalk::Level
{
    struct Entry
    {
        std::string sKey; // the name, and "/" for a folder
        bool bFolder = false;
        bool bLink = false; // a folder reached through a link, or a file listed as a link
    };
    std::unique_ptr<FolderReader> folder;
    std::string sPrefix; // its path and "/"
    std::vector<Entry> entries;
    size_t nNext = 0;
};

FolderWalk::FolderWalk(FolderListing& folders, const std::string& sFolder,
                       const WalkOptions& options)
    : mFolders(folders), mFolder(sFolder), mOptions(options)
{ }

FolderWalk::~FolderWalk() = default;

FolderWalk::Step FolderWalk::Next(std::string& sFile, Status& failure)
{
    if (!mStarted) {
        mStarted = true;
        std::unique_ptr<FolderReader> folder;
        if (Status st = mFolders.OpenFolder(mFolder, folder); !st.ok()) {
            failure = std::move(st);
            return Step::Failure;
        }
        Status listed;
        Enter(std::move(folder), mFolder, listed);
        if (!listed.ok()) {
            failure = std::move(listed);
            return Step::Failure;
        }
    }
    // No recursion: a deep tree cannot exhaust the stack.
    while (!mLevels.empty()) {
        Level& level = mLevels.back();
        if (level.nNext == level.entries.size()) {
            mLevels.pop_back();
            continue;
        }
        Level::Entry& entry = level.entries[level.nNext++];
        if (!entry.bFolder) {
            sFile = level.sPrefix + entry.sKey;
            mbFileLink = entry.bLink;
            return Step::File;
        }
        const std::string sName = entry.sKey.substr(0, entry.sKey.size() - 1);
        const std::string sChild = level.sPrefix + sName;
        if (mLevels.size() >= kMaxWalkDepth) {
            failure = Status::Error("read folder", sChild,
                                    "more than " + std::to_string(kMaxWalkDepth) + " folders deep");
            return Step::Failure;
        }
        std::unique_ptr<FolderReader> child;
        if (Status st = level.folder->OpenFolder(sName, entry.bLink, sChild, child); !st.ok()) {
            failure = std::move(st);
            return Step::Failure;
        }
        Status listed;
        Enter(std::move(child), sChild, listed); // may move the levels: level is not used after
        if (!listed.ok()) {
            failure = std::move(listed);
            return Step::Failure;
        }
    }
    return Step::End;
}

// Lists the open folder: its wanted files and its sub-folders wait, sorted, on a new level. A
// failure to read it ends its listing with what was found so far.
void FolderWalk::Enter(std::unique_ptr<FolderReader> folder, const std::string& sPath,
                       Status& failure)
{
    // Links can lead back into a folder already walked; each is walked once.
    if (!mSeen.insert(folder->Id()).second)
        return;
    Level level;
    level.sPrefix = sPath.ends_with('/') ? sPath : sPath + "/";
    failure = folder->List([&](std::string_view sName, FileKind kind, bool bLink) {
        if (sName.front() == '.' && !mOptions.bHidden)
            return;
        if (kind == FileKind::Directory) {
            if (!bLink || mOptions.bFollowLinks)
                level.entries.push_back({ std::string(sName) + "/", true, bLink });
        } else if (kind == FileKind::Regular && (!mOptions.wanted || mOptions.wanted(sName))) {
            level.entries.push_back({ std::string(sName), false, bLink });
        }
    });
    std::sort(level.entries.begin(), level.entries.end(),
              [](const Level::Entry& a, const Level::Entry& b) { return a.sKey < b.sKey; });
    level.folder = std::move(folder);
    mLevels.push_back(std::move(level));
}

void WalkDirectory(FolderListing& folders, const std::string& sFolder, const WalkOptions& options,
                   std::vector<std::string>& files, std::vector<Status>& failures)
{
    FolderWalk walk(folders, sFolder, options);
    std::string sFile;
    Status failure;
    for (;;) {
        switch (walk.Next(sFile, failure)) {
        case FolderWalk::Step::File:
            files.push_back(std::move(sFile));
            break;
        case FolderWalk::Step::Failure:
            failures.push_back(std::move(failure));
            break;
        case FolderWalk::Step::End:
            return;
        }
    }
}

} // namespace platform
