/*
 * Answers platform::FileSystem calls from a public map of path to content, which a fuzz target can
 * fill and inspect directly. Paths are compared as plain strings, without normalizing or a look at
 * the parent folder. Writes create, Rename replaces, and failures come back as a Status.
 */
#pragma once
// Files held in memory, for fuzz targets: a whole file system of plain files in one map, with
// one folder "/fuzz" and an optional failure of the next file write.

#include "platform/FileSystem.h"

#include <map>
#include <string>
#include <string_view>

namespace fuzzing {

class MemoryFileSystem : public platform::FileSystem
{
public:
    std::map<std::string, std::string> mFiles;
    // The next WriteNewFile leaves half its content behind and fails, as on a full disk.
    bool mFailNextWrite = false;

    platform::FileKind KindOf(const std::string& sPath) override
    {
        if (mFiles.count(sPath))
            return platform::FileKind::Regular;
        // Other folders are Missing, even the parent of a stored file.
        return sPath == "/fuzz" ? platform::FileKind::Directory : platform::FileKind::Missing;
    }
    platform::FileKind EntryKindOf(const std::string& sPath) override { return KindOf(sPath); }
    platform::Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                              int64_t& nLength) override
    {
        sContent.clear();
        nLength = 0;
        auto it = mFiles.find(sPath);
        if (it == mFiles.end())
            return platform::Status::NotFound("open", sPath, "No such file or directory");
        nLength = static_cast<int64_t>(it->second.size());
        // A file over the limit still returns Ok, with its true length but no content: 10 bytes
        // under a limit of 4 give nLength 10 and an empty sContent. Callers must compare the two.
        if (nLength <= nMaxBytes)
            sContent = it->second;
        return platform::Status::Ok();
    }
    platform::Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                                  std::optional<uint32_t>) override
    {
        // Comes before the failure switch, so a refused existing path leaves mFailNextWrite set
        // for a later write.
        if (mFiles.count(sPath))
            return platform::Status::Exists("create", sPath, "File exists");
        if (mFailNextWrite) {
            mFailNextWrite = false;
            // The half stays in the map (5 bytes leave 2), so a retry on the same path gets Exists
            // until the file is removed or renamed.
            mFiles[sPath] = std::string(sContent.substr(0, sContent.size() / 2));
            return platform::Status::Error("write", sPath, "No space left on device");
        }
        mFiles[sPath] = std::string(sContent);
        return platform::Status::Ok();
    }
    platform::Status Rename(const std::string& sFrom, const std::string& sTo) override
    {
        auto it = mFiles.find(sFrom);
        if (it == mFiles.end())
            return platform::Status::NotFound("rename", sFrom, "No such file or directory");
        // The content is taken out before erase destroys it, and stored only afterwards, so
        // renaming a file to its own name keeps it. An existing sTo is overwritten.
        std::string s = std::move(it->second);
        mFiles.erase(it);
        mFiles[sTo] = std::move(s);
        return platform::Status::Ok();
    }
    platform::Status RemoveFile(const std::string& sPath) override
    {
        return mFiles.erase(sPath) ? platform::Status::Ok()
                                   : platform::Status::NotFound("delete", sPath, "No such file");
    }
    platform::Status CreateDirectories(const std::string&) override { return {}; }
    platform::Status CheckOwnFolder(const std::string& sPath) override
    {
        return sPath == "/fuzz" ? platform::Status::Ok()
                                : platform::Status::Error("use folder", sPath, "not a folder");
    }
    bool IsWritableDirectory(const std::string& sPath) override { return sPath == "/fuzz"; }
    void RemoveDeadTemporaries(const std::string&, const std::string&, size_t, int64_t) override { }
};

} // namespace fuzzing
