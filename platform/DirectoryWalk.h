#pragma once
// Finds the files below a folder, at every depth, whose names a caller accepts, on any disk's
// FolderListing.
//
// Entries whose name begins with "." (hidden) are passed over unless asked for, and so are
// symbolic links to folders; a link to a file is taken like the file. A folder reached twice
// (through links) is walked once. A sub-folder that cannot be read is passed over and its
// failure collected; the walk goes on with the rest. So is one deeper than kMaxWalkDepth
// folders below the folder named: each level holds its folder open, and no real site comes
// near the limit. Each folder is opened from the folder it is in (FolderListing.h), so a folder
// swapped for a link while the walk runs is not followed.

#include "platform/FolderListing.h"
#include "platform/Status.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr size_t kMaxWalkDepth = 512;

struct WalkOptions
{
    bool bHidden = false; // also enter hidden folders and take hidden files
    bool bFollowLinks = false; // also enter folders reached through symbolic links
    // Whether a file of this name (no folder part) is wanted.
    std::function<bool(std::string_view sName)> wanted;
};

// The wanted files below a folder one by one, as the walk finds them: in the byte order of their
// paths, each folder listed (and sorted) when the walk comes to it, so that what is held is the
// folders on the way down, never the whole tree. Each path is spelled as the folder given, "/"
// (unless it ends in one) and the path below it. A folder that could not be read, the one given
// included, comes as its failure where its files would have come.
class FolderWalk
{
public:
    FolderWalk(FolderListing& folders, const std::string& sFolder, const WalkOptions& options);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    enum class Step { File, Failure, End };
    // The next file (its path in sFile) or failure (in failure), or the end.
    Step Next(std::string& sFile, Status& failure);
    // Whether the file Next gave last was listed as a link to a regular file (else it was one).
    bool FileWasLink() const { return mbFileLink; }

private:
    struct Level;
    void Enter(std::unique_ptr<FolderReader> folder, const std::string& sPath, Status& failure);

    FolderListing& mFolders;
    const std::string mFolder;
    const WalkOptions mOptions;
    bool mStarted = false;
    bool mbFileLink = false;
    std::vector<Level> mLevels;
    std::set<FolderReader::Identity> mSeen;
};

// Appends to files the path of every wanted file below sFolder, in FolderWalk's order. Every
// folder that could not be read, sFolder itself included, adds its failure to failures.
void WalkDirectory(FolderListing& folders, const std::string& sFolder, const WalkOptions& options,
                   std::vector<std::string>& files, std::vector<Status>& failures);

// True when sName matches the shell pattern sPattern ("*", "?", "[...]"), letters compared
// without regard to case.
bool MatchesPattern(const std::string& sPattern, const std::string& sName);

// True when the path sPath matches the shell pattern sPattern as the shell matches paths: "*",
// "?" and "[...]" never stand for a "/", letters are compared as they are.
bool MatchesPathPattern(const std::string& sPattern, const std::string& sPath);

} // namespace platform
