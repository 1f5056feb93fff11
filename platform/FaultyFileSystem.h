#pragma once
// A file system for tests: passes every call to another file system (the real one by default)
// and fails the chosen kind of operation, optionally only for paths that contain a given text,
// after a given number of such calls have gone through. A failing WriteNewFile writes the first
// half of the content before it fails and leaves it on disk, as a full disk or a killed process
// would; a failing IsWritableDirectory answers false, as for a read-only folder.

#include "platform/FileSystem.h"

#include <string>

namespace platform {

class FaultyFileSystem : public FileSystem
{
public:
    enum class Op {
        None,
        KindOf,
        EntryKindOf,
        ReadFile,
        WriteNewFile,
        Rename,
        RemoveFile,
        CreateDirectories,
        CheckOwnFolder,
        IsWritableDirectory,
        RemoveDeadTemporaries,
        Count
    };

    explicit FaultyFileSystem(FileSystem& base = RealFileSystem());

    // Fails the nSkip+1-th and every later call of op whose path contains sPathPart (all paths
    // when empty). Op::None fails nothing.
    void FailOn(Op op, std::string sPathPart = {}, int nSkip = 0);
    // How many calls of op were made since construction.
    int Calls(Op op) const;

    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override;
    Status Rename(const std::string& sFrom, const std::string& sTo) override;
    Status RemoveFile(const std::string& sPath) override;
    Status CreateDirectories(const std::string& sPath) override;
    Status CheckOwnFolder(const std::string& sPath) override;
    bool IsWritableDirectory(const std::string& sPath) override;
    // A failing call removes nothing.
    void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix, size_t nSuffix,
                               int64_t nMinAgeSeconds) override;

private:
    bool ShouldFail(Op op, const std::string& sPath);

    FileSystem& mBase;
    Op mFailOp = Op::None;
    std::string mPathPart;
    int mSkip = 0;
    int mCalls[static_cast<int>(Op::Count)] = {};
};

} // namespace platform
