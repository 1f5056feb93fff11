#pragma once
// The test whether another instance of the program runs for this user (see
// platform::InstanceLock), held for the life of this object, and the way a later start hands
// its file to that instance (see platform::HandOver).

#include "platform/InstanceLock.h"

#include <string>

class SingleInstance
{
public:
    // The lock file is kept on disk.
    explicit SingleInstance(platform::OwnFolders& disk) : mLock(disk) { }

    // True when this process now holds the lock, or when no lock can be had at all (a folder
    // that cannot be used must not keep the program from starting; a line on standard error
    // says why); false when another running instance holds it.
    bool Acquire();

    // The folder of the lock, where the running instance listens for a later start; empty when
    // no lock could be had.
    std::string Folder() const;

    // Once Acquire said false: hands the file sFile (a path as given, made absolute here, since
    // the running instance runs in another folder) to the running instance. True when it took
    // it; false when it did not answer within a second (or no hand-over can be made).
    bool HandOver(const std::string& sFile) const;

private:
    platform::InstanceLock mLock;
};
