#include "cli/PathListInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

// Standard input, read to its end as a file of the disk would be: it is the command's own
// stream, not a path of the disk.
class StandardInput final : public platform::SequentialFile
{
public:
    platform::Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        nRead = std::fread(p, 1, nMax, stdin);
        if (nRead == 0 && std::ferror(stdin))
            return platform::Status::FromErrno(errno ? errno : EIO, "read", "-");
        return platform::Status::Ok();
    }
};

} // namespace

size_t SplitPathList(std::string_view sList, bool bNulSeparated, std::vector<std::string>& paths)
{
    const char separator = bNulSeparated ? '\0' : '\n';
    if (!bNulSeparated) {
        // A NUL byte would cut the path where the disk reads it: refuse the list before any of
        // it is taken.
        const size_t nul = sList.find('\0');
        if (nul != std::string_view::npos)
            return 1 + static_cast<size_t>(std::count(sList.begin(), sList.begin() + nul, '\n'));
    }
    while (!sList.empty()) {
        const size_t end = sList.find(separator);
        const std::string_view sPath = sList.substr(0, end);
        if (!sPath.empty())
            paths.emplace_back(sPath);
        if (end == std::string_view::npos)
            break;
        sList.remove_prefix(end + 1);
    }
    return 0;
}

platform::Status ReadPathList(platform::SequentialFiles& files, const std::string& sFile,
                              bool bNulSeparated, std::vector<std::string>& paths,
                              size_t& nNulEntry)
{
    // Read as a stream, not by its length: a pipe or a terminal has none.
    StandardInput standardInput;
    std::unique_ptr<platform::SequentialFile> opened;
    if (sFile != "-")
        if (platform::Status status = files.OpenSequential(sFile, opened); !status.ok())
            return status;
    platform::SequentialFile& file = opened ? *opened : standardInput;
    std::string sList;
    char buffer[1 << 16];
    for (;;) {
        size_t n = 0;
        if (platform::Status status = file.Read(buffer, sizeof buffer, n); !status.ok())
            return status;
        if (n == 0)
            break;
        sList.append(buffer, n);
    }
    nNulEntry = SplitPathList(sList, bNulSeparated, paths);
    return platform::Status::Ok();
}
