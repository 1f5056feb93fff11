#pragma once
// The test whether another instance of the program runs for this user (see
// platform::InstanceLock), held for the life of this object.

#include "platform/InstanceLock.h"

class SingleInstance
{
public:
    // The lock file is kept on disk.
    explicit SingleInstance(platform::FileSystem& disk) : mLock(disk) { }

    // True when this process now holds the lock, or when no lock can be had at all (a folder
    // that cannot be used must not keep the program from starting; a line on standard error
    // says why); false when another running instance holds it.
    bool Acquire();

private:
    platform::InstanceLock mLock;
};
