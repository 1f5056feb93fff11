/*
 * Lets a start go ahead or, when another instance holds the lock, sends that instance a file by
 * way of the lock's folder.
 */
#include "app/SingleInstance.h"

#include "platform/AbsolutePath.h"
#include "platform/HandOver.h"

#include <cstdio>

namespace {

constexpr int kAnswerMillis = 1000;

} // namespace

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
    std::fprintf(stderr,
                 "Linzor: keine Sperre gegen einen zweiten Start (%s); Linzor startet ohne sie\n",
                 mLock.Problem().ToString().c_str());
    // The result alone does not tell the caller that no lock is held.
    return true;
}

std::string SingleInstance::Folder() const
{
    const std::string& sLock = mLock.Path();
    const size_t nSlash = sLock.rfind('/');
    // "/a/b/lock" gives "/a/b"; a path without a slash, the empty one included, gives an empty
    // folder.
    return nSlash == std::string::npos ? std::string() : sLock.substr(0, nSlash);
}

bool SingleInstance::HandOver(const std::string& sFile) const
{
    const std::string sFolder = Folder();
    // Tested first, so without a folder no hand-over is tried.
    return !sFolder.empty()
        && platform::HandOver(sFolder, platform::AbsolutePath(sFile), kAnswerMillis).ok();
}
