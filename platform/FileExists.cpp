/*
 * Judges a path by its spelling first and asks for its kind only if that passes; the trimming test
 * shares the exact one.
 */
#include "platform/FileExists.h"

#include "text/Text.h"

namespace platform {

bool FileExists(PathKinds& paths, std::string sPath)
{
    return FileExistsAsNamed(paths, text::TrimBlanks(sPath));
}

bool MayNameAFile(std::string_view path)
{
    if (path.empty() || path[0] == ':' || path[0] == '\\')
        return false;
    // Linux marks hidden files by a leading dot in their own name.
    size_t slash = path.rfind('/');
    // Only the last part counts: "/.a/b" passes, "/a/.b" does not, and "/a/" leaves an empty name,
    // which fails.
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return !name.empty() && name[0] != '.';
}

bool FileExistsAsNamed(PathKinds& paths, std::string_view path)
{
    try {
        if (!MayNameAFile(path))
            return false;
        return paths.KindOf(std::string(path)) == FileKind::Regular;
    } catch (...) {
        return false;
    }
}

} // namespace platform
