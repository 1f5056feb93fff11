/*
 * Reads a whole list into memory and only then cuts it into paths, so a list that fails partway
 * adds nothing to the caller's vector.
 */
#include "cli/PathListInput.h"

#include <cerrno>
#include <cstdio>

void SplitPathList(std::string_view sList, bool bNulSeparated, std::vector<std::string>& paths)
{
    const char separator = bNulSeparated ? '\0' : '\n';
    while (!sList.empty()) {
        const size_t end = sList.find(separator);
        const std::string_view sPath = sList.substr(0, end);
        if (!sPath.empty())
            paths.emplace_back(sPath);
        if (end == std::string_view::npos)
            break;
        // end is a real position here, since npos has left the loop above; npos + 1 would wrap to
        // 0 and the loop would never advance.
        sList.remove_prefix(end + 1);
    }
}

platform::Status ReadPathList(const std::string& sFile, bool bNulSeparated,
                              std::vector<std::string>& paths)
{
    const bool bStdin = sFile == "-";
    // Read as a stream, not by its length: a pipe or a terminal has none.
    std::FILE* file = bStdin ? stdin : std::fopen(sFile.c_str(), "rb");
    if (!file)
        return platform::Status::FromErrno(errno, "open", sFile);
    std::string sList;
    char buffer[1 << 16];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        sList.append(buffer, n);
    // errno is taken before fclose, which may overwrite it.
    const int nErr = std::ferror(file) ? errno : 0;
    if (!bStdin)
        std::fclose(file);
    if (nErr != 0 || (bStdin && std::ferror(stdin)))
        return platform::Status::FromErrno(nErr ? nErr : EIO, "read", sFile);
    SplitPathList(sList, bNulSeparated, paths);
    return platform::Status::Ok();
}
