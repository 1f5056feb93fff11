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

// Appends to files the path of every wanted file below sFolder, spelled as sFolder, "/" (unless
// sFolder ends in one) and the path below it, in no particular order. Every folder that could
// not be read, sFolder itself included, adds its failure to failures.
void WalkDirectory(FolderListing& folders, const std::string& sFolder, const WalkOptions& options,
                   std::vector<std::string>& files, std::vector<Status>& failures);

// True when sName matches the shell pattern sPattern ("*", "?", "[...]"), letters compared
// without regard to case.
bool MatchesPattern(const std::string& sPattern, const std::string& sName);

// True when the path sPath matches the shell pattern sPattern as the shell matches paths: "*",
// "?" and "[...]" never stand for a "/", letters are compared as they are.
bool MatchesPathPattern(const std::string& sPattern, const std::string& sPath);

} // namespace platform
