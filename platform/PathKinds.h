#pragma once
// What a path names: the one question nearly every user of the disk asks first (a page that is
// no regular file is not read, a folder stands for the pages below it).
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Directory, Other };

class PathKinds
{
public:
    virtual ~PathKinds() = default;

    // What the path names, symbolic links followed. Missing also when it cannot be examined.
    virtual FileKind KindOf(const std::string& sPath) = 0;

    // What the path itself is, a symbolic link not followed (a link is Other).
    virtual FileKind EntryKindOf(const std::string& sPath) = 0;
};

} // namespace platform
