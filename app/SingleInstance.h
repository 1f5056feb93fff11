#pragma once
// The test whether another instance of the program runs: a per-user lock file "Linzor.lock" in
// the user's runtime folder ($XDG_RUNTIME_DIR, or the fallback Qt creates), held for the life of
// this object. A lock left behind by an instance that crashed or was killed is recognised by its
// dead process and taken over.

#include <QLockFile>
#include <QString>

class SingleInstance
{
public:
    SingleInstance();

    // True when this process now holds the lock, or when no lock can be made at all (a runtime
    // folder that cannot be written must not keep the program from starting); false when
    // another running instance holds it.
    bool Acquire();

    static QString LockPath();

private:
    QLockFile mLock;
};
