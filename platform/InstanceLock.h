#pragma once
// The test whether another instance of the program runs for this user: a kernel lock (an open
// file description lock, fcntl F_OFD_SETLK) on the file "Linzor.lock" in a folder of the user's
// own, held for the life of this object. The kernel releases it however the process ends, so
// a file left by an instance that died, an empty file or one with any content never counts as
// a running instance; nor does a file that belongs to another user.

#include "platform/OwnFolders.h"
#include "platform/Status.h"

#include <string>

namespace platform {

// The folder for the lock, without a trailing "/": $XDG_RUNTIME_DIR when it is a folder of this
// user's alone (not a link, mode 0700), else $XDG_CACHE_HOME/Linzor (default ~/.cache/Linzor),
// made for the user alone and used only when it is the user's own (see CheckOwnFolder).
Status FindLockFolder(OwnFolders& disk, std::string& sFolder);

class InstanceLock
{
public:
    enum class Result {
        Acquired, // this process holds the lock now
        HeldByAnother, // another running process holds it
        Unavailable, // no lock can be had here (see Problem)
    };

    explicit InstanceLock(OwnFolders& disk) : mDisk(disk) { }
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result Acquire();
    // The lock file; empty when no folder for it was found.
    const std::string& Path() const { return mPath; }
    // Why the result was Unavailable.
    const Status& Problem() const { return mProblem; }

private:
    OwnFolders& mDisk;
    int mFd = -1;
    std::string mPath;
    Status mProblem;
};

} // namespace platform
