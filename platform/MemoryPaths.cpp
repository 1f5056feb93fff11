/*
 * Splits and joins slash-separated paths purely as text, with the root as a case of its own so
 * that it yields neither an empty folder name nor a doubled slash.
 */
#include "platform/MemoryPaths.h"

namespace platform::memory_paths {

std::deque<std::string> Parts(const std::string& sPath)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= sPath.size()) {
        size_t slash = sPath.find('/', start);
        if (slash == std::string::npos)
            slash = sPath.size();
        if (slash > start)
            parts.emplace_back(sPath, start, slash - start);
        // After the last part this is size() + 1, which ends the loop: for "/a" start goes 0, 1,
        // 3.
        start = slash + 1;
    }
    return parts;
}

std::string ParentOf(const std::string& sPath)
{
    const size_t slash = sPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : sPath.substr(0, slash);
}

std::string Child(const std::string& sFolder, const std::string& sName)
{
    return sFolder == "/" ? "/" + sName : sFolder + "/" + sName;
}

} // namespace platform::memory_paths
