// The real disk's real paths, through realpath(3).

#include "platform/PosixFileSystem.h"

#include <climits>
#include <cstdlib>

namespace platform {

std::optional<std::string> PosixFileSystem::RealPathOf(const std::string& sPath)
{
    if (sPath.find('\0') != std::string::npos)
        return std::nullopt;
    char* p = realpath(sPath.c_str(), nullptr);
    if (!p)
        return std::nullopt;
    std::string s(p);
    free(p);
    return s;
}

} // namespace platform
