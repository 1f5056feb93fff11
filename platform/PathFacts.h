#pragma once
// What a path names itself, without following a symbolic link at its end: the kind, whether it
// is a link, whether this process's user owns it, and its permission bits. These are answers of
// the operating system at the moment of asking; they are not part of the FileSystem interface,
// so a fake file system in tests sees the real disk here.

#include "platform/PathQuestions.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>

namespace platform {

struct PathFacts
{
    FileKind kind = FileKind::Missing; // of the path itself: a link is Other
    bool bLink = false;
    bool bOwnedByUser = false; // owned by the effective user of this process
    uint32_t nMode = 0; // permission bits (at most 07777)
    uint32_t nOwner = 0; // user and group ids
    uint32_t nGroup = 0;
};

// Missing also when the path cannot be examined.
PathFacts FactsOf(const std::string& sPath);

// True when this process may give a file to another user (it runs as root).
bool CanGiveFilesAway();

// Gives the file sPath (a link not followed) the owner nOwner and group nGroup. bOwnerToo false:
// only the group, and only where this user may (a failure then changes nothing and is no
// error); true: both, and a failure is an error.
Status GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup, bool bOwnerToo);

// The text stored in the symbolic link sPath (a relative one counts from the link's folder);
// an error when sPath is no link.
Status ReadLink(const std::string& sPath, std::string& sTarget);

} // namespace platform
