#include "app/SingleInstance.h"

#include <cstdio>

bool SingleInstance::Acquire()
{
    switch (mLock.Acquire()) {
    case platform::InstanceLock::Result::Acquired:
        return true;
    case platform::InstanceLock::Result::HeldByAnother:
        return false;
    case platform::InstanceLock::Result::Unavailable:
        break;
    }
    std::fprintf(stderr, "Linzor: no instance lock (%s); starting without it\n",
                 mLock.Problem().ToString().c_str());
    return true;
}
