#pragma once
// Making folders. Their listing is the walk of DirectoryWalk.h, and a folder that receives a
// tree of files is an OutputTree.

#include "platform/Status.h"

#include <string>

namespace platform {

class Folders
{
public:
    virtual ~Folders() = default;

    // Creates the folder and its missing parents, each made for this user alone (exactly 0700,
    // whatever the umask, as the base directory rules ask) and only inside a folder of this
    // user's own that others may not write to: nothing is ever made in another user's home.
    // Links on the way are followed only as TrustedPath.h says.
    virtual Status CreateDirectories(const std::string& sPath) = 0;
};

} // namespace platform
