#pragma once
// Folders of the user's own: made for the user alone, and checked to be the user's before the
// program keeps its files there (log.txt, the settings, the lock, the remote cache).

#include "platform/Status.h"

#include <string>

namespace platform {

class OwnFolders
{
public:
    virtual ~OwnFolders() = default;

    // Creates the folder and its missing parents, each made for this user alone (exactly 0700,
    // whatever the umask, as the base directory rules ask) and only inside a folder of this
    // user's own that others may not write to: nothing is ever made in another user's home.
    // Links on the way are followed only as TrustedPath.h says.
    virtual Status CreateDirectories(const std::string& sPath) = 0;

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
