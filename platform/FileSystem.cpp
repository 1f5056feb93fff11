#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <unistd.h>

namespace platform {

namespace {
FileSystem* gCurrent = nullptr;
}

FileSystem& Fs()
{
    return gCurrent ? *gCurrent : RealFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : mPrevious(gCurrent)
{
    gCurrent = &fs;
}

ScopedFileSystem::~ScopedFileSystem()
{
    gCurrent = mPrevious;
}

Status FileSystem::ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                               int64_t& nLength)
{
    std::string sContent;
    Status st = ReadFile(sPath, nMaxBytes, sContent, nLength);
    content.Resize(sContent.size());
    std::copy(sContent.begin(), sContent.end(), content.begin());
    return st;
}

std::string DirectoryOf(const std::string& sPath)
{
    size_t slash = sPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return sPath.substr(0, slash);
}

Status ReplaceFile(const std::string& sPath, std::string_view sContent)
{
    // The temporary name is unique within this process and across processes (the pid), and
    // hidden, so that a file manager does not show it for the moment it exists.
    static std::atomic<unsigned> counter { 0 };
    std::string sDir = DirectoryOf(sPath);
    std::string sName
        = sPath.substr(sPath.rfind('/') == std::string::npos ? 0 : sPath.rfind('/') + 1);
    std::string sTemp = (sDir == "/" ? "" : sDir) + "/." + sName + ".tmp-"
        + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    FileSystem& fs = Fs();
    Status st = fs.WriteNewFile(sTemp, sContent);
    if (st.ok())
        st = fs.Rename(sTemp, sPath);
    if (st.ok())
        return st;
    (void)fs.RemoveFile(sTemp);
    // The caller knows the file by its own name, not by the temporary one.
    return st.WithPath(sPath);
}

} // namespace platform
