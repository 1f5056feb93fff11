#include "platform/AbsolutePath.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

// The current folder; empty when it cannot be had.
std::string CurrentFolder()
{
    std::string sBuffer(256, '\0');
    for (;;) {
        if (::getcwd(sBuffer.data(), sBuffer.size())) {
            sBuffer.resize(sBuffer.find('\0'));
            return sBuffer;
        }
        // A folder deeper than the buffer: try again with twice the room.
        if (errno != ERANGE || sBuffer.size() > (1U << 20))
            return {};
        sBuffer.resize(sBuffer.size() * 2);
    }
}

} // namespace

std::string AbsolutePath(const std::string& sPath)
{
    if (sPath.empty() || sPath.front() == '/')
        return sPath;
    const std::string sFolder = CurrentFolder();
    // getcwd names an unreachable folder with a leading "(unreachable)"; that is no path.
    if (sFolder.empty() || sFolder.front() != '/')
        return sPath;
    return sFolder + (sFolder.back() == '/' ? "" : "/") + sPath;
}

} // namespace platform
