#pragma once
// What a path names itself, without following a symbolic link at its end, and what may be done
// about its owner: the facts a replacement keeps (ReplaceFile), and where a path that may be a
// link of the user's leads (the settings file, see settings/SettingsFile.h).

#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <cstdint>
#include <optional>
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

// Where a path leads when only trusted links are followed (see EntryFacts::FindTrustedFile).
struct TrustedFile
{
    std::string sPath; // the path itself, or where a link at its end leads
    std::optional<uint32_t> nMode; // the permission bits of the regular file there, if one is
};

class EntryFacts
{
public:
    virtual ~EntryFacts() = default;

    // The facts of the entry at sPath; Missing also when it cannot be examined. These are
    // answers at the moment of asking.
    virtual PathFacts FactsOf(const std::string& sPath) = 0;

    // True when this process may give a file to another user (on the real disk: it runs as
    // root).
    virtual bool CanGiveFilesAway() = 0;

    // Gives the file sPath (a link not followed) the owner nOwner and group nGroup. bOwnerToo
    // false: only the group, and only where this user may (a failure then changes nothing and
    // is no error); true: both, and a failure is an error.
    virtual Status GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                             bool bOwnerToo)
        = 0;

    // Walks sPath following only the links TrustedPath.h follows, at most nMaxLinks of them.
    // file.sPath: sPath itself, unless its last part is a link, which is followed: then the
    // real folder the walk ends in and the name there (which need not exist: a link of the
    // user's that leads nowhere is written through). file.nMode: the permission bits of the
    // regular file there, when there is one. NotFound (file.sPath being sPath) when a folder on
    // the way is missing; an error naming the part at a link that is not followed, past
    // nMaxLinks links, or at a part that is no folder.
    virtual Status FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file) = 0;
};

} // namespace platform
