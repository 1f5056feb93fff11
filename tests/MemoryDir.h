#pragma once
// A folder on a disk in memory for one test, as TempDir is one on the real disk: for the tests of
// what reads and writes pages where the real disk does not matter (no links, permissions,
// devices or pipes). The disk is its own; FaultyFileSystem may wrap it.

#include "platform/MemoryDisk.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class MemoryDir
{
public:
    explicit MemoryDir(std::string sPath = "/test") : mPath(std::move(sPath))
    {
        MakeFolders(mPath);
    }

    platform::MemoryDisk& Disk() { return mDisk; }
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& sName) const { return mPath + "/" + sName; }

    // Writes sContent as the file sName below this folder, the folders on the way made, and
    // returns its path.
    std::string Write(const std::string& sName, const std::string& sContent)
    {
        const std::string sFile = File(sName);
        MakeFolders(sFile.substr(0, sFile.rfind('/')));
        mDisk.AddFile(sFile, sContent);
        return sFile;
    }

    // Makes the folder sName below this folder and those on the way; returns its path.
    std::string Folder(const std::string& sName)
    {
        MakeFolders(File(sName));
        return File(sName);
    }

    // The whole content of the file at sPath, or "<missing>" when there is none.
    std::string ReadAll(const std::string& sPath)
    {
        std::string sContent;
        int64_t nLength = 0;
        if (mDisk.KindOf(sPath) != platform::FileKind::Regular
            || !mDisk.ReadFile(sPath, int64_t { 1 } << 40, sContent, nLength).ok())
            return "<missing>";
        return sContent;
    }

    bool Exists(const std::string& sPath)
    {
        return mDisk.KindOf(sPath) != platform::FileKind::Missing;
    }

    // Removes every file below the folder sPath (the folders stay, empty).
    void RemoveFilesBelow(const std::string& sPath)
    {
        const std::string sStart = sPath + "/";
        std::vector<std::string> files;
        for (auto it = mDisk.mFiles.lower_bound(sStart);
             it != mDisk.mFiles.end() && it->first.starts_with(sStart); ++it)
            files.push_back(it->first);
        for (const std::string& sFile : files)
            if (!mDisk.RemoveFile(sFile).ok())
                std::abort();
    }

private:
    void MakeFolders(const std::string& sPath)
    {
        for (size_t nSlash = sPath.find('/', 1);; nSlash = sPath.find('/', nSlash + 1)) {
            const std::string sFolder = sPath.substr(0, nSlash);
            if (!mDisk.IsFolder(sFolder))
                mDisk.AddFolder(sFolder);
            if (nSlash == std::string::npos)
                break;
        }
    }

    platform::MemoryDisk mDisk;
    std::string mPath;
};

} // namespace testing_support
