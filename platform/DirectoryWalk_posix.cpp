/*
 * Both matchers hand the pattern to fnmatch and differ only in its flags.
 */
#include "platform/DirectoryWalk.h"

#include <fnmatch.h>

namespace platform {

bool MatchesPattern(const std::string& sPattern, const std::string& sName)
{
    return ::fnmatch(sPattern.c_str(), sName.c_str(), FNM_CASEFOLD) == 0;
}

bool MatchesPathPattern(const std::string& sPattern, const std::string& sPath)
{
    // Without FNM_PATHNAME, "*" would also match across a "/".
    return ::fnmatch(sPattern.c_str(), sPath.c_str(), FNM_PATHNAME) == 0;
}

} // namespace platform
