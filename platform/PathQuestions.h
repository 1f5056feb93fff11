#pragma once
// Questions about paths and their owners: what a path names, and whether a folder is the user's
// own. The rules of whom a link or folder is trusted from live in TrustedPath.h.

#include "platform/Status.h"

#include <string>

namespace platform {

enum class FileKind { Missing, Regular, Directory, Other };

class PathQuestions
{
public:
    virtual ~PathQuestions() = default;

    // What the path names, symbolic links followed. Missing also when it cannot be examined.
    virtual FileKind KindOf(const std::string& sPath) = 0;

    // What the path itself is, a symbolic link not followed (a link is Other).
    virtual FileKind EntryKindOf(const std::string& sPath) = 0;

    // Ok when sPath is a folder of this user's own that no one else can steer: a real folder,
    // not a link, owned by this user, not writable by others (a group that is the user's own
    // private group does not count, see OthersMayWrite), in a parent folder that others cannot
    // rename it in (one that only its owner may write to, or a sticky one such as /tmp).
    // Otherwise an error saying which of these fails.
    virtual Status CheckOwnFolder(const std::string& sPath) = 0;

    // True when sPath is a folder in which this process may create files.
    virtual bool IsWritableDirectory(const std::string& sPath) = 0;
};

} // namespace platform
