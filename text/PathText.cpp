/*
 * Each function finds the last "/" by one reverse search and keeps no state; the two that return a
 * view point into the caller's text, which must outlive the result.
 */
#include "text/PathText.h"

namespace text {

std::string DirectoryOf(std::string_view sPath)
{
    const size_t slash = sPath.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    // The prefix before index 0 would be empty, so the root is answered by itself.
    if (slash == 0)
        return "/";
    return std::string(sPath.substr(0, slash));
}

std::string_view NameOf(std::string_view sPath)
{
    const size_t slash = sPath.rfind('/');
    return slash == std::string_view::npos ? sPath : sPath.substr(slash + 1);
}

std::string_view FolderWithSlash(std::string_view sPath)
{
    const size_t slash = sPath.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : sPath.substr(0, slash + 1);
}

std::string WithSingleSlashes(std::string_view sPath)
{
    if (sPath.find("//") == std::string_view::npos)
        return std::string(sPath); // the path met nearly always: one copy
    std::string s;
    s.reserve(sPath.size());
    // The test looks at the output so far: "a///b" keeps its first "/" and drops the next two.
    for (const char c : sPath)
        if (c != '/' || !s.ends_with('/'))
            s += c;
    return s;
}

} // namespace text
