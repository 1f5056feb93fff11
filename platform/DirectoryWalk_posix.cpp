#include "platform/DirectoryWalk.h"

#include <fnmatch.h>

namespace platform {

bool MatchesPattern(const std::string& sPattern, const std::string& sName)
{
    return ::fnmatch(sPattern.c_str(), sName.c_str(), FNM_CASEFOLD) == 0;
}

} // namespace platform
