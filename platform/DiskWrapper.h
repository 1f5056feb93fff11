#pragma once
// A disk that passes every call on to another one (its target), for disks that change a few
// answers of another: a subclass overrides what it changes and calls the wrapper for the rest.
// FaultyFileSystem is one. The products (folders, streams) are the target's own.

#include "platform/FileSystem.h"

namespace platform {

class DiskWrapper : public FileSystem
{
public:
    explicit DiskWrapper(FileSystem& target) : mTarget(target) { }

    FileSystem& Target() const { return mTarget; }

    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;
    Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                       int64_t& nLength) override;

    PathFacts FactsOf(const std::string& sPath) override;
    bool CanGiveFilesAway() override;
    Status GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                     bool bOwnerToo) override;
    Status FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file) override;
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override;
    Status Rename(const std::string& sFrom, const std::string& sTo) override;
    Status RemoveFile(const std::string& sPath) override;
    void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix, size_t nSuffix,
                               int64_t nMinAgeSeconds) override;

    Status CreateDirectories(const std::string& sPath) override;
    Status CheckOwnFolder(const std::string& sPath) override;
    bool IsWritableDirectory(const std::string& sPath) override;

    Status OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder) override;
    std::optional<std::string> RealPathOf(const std::string& sPath) override;

    Status OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file) override;
    Status OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file) override;
    Status OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output) override;
    Status OpenOutputFolder(const std::string& sRoot,
                            std::unique_ptr<OutputFolder>& folder) override;
    Status OpenSpillFile(std::unique_ptr<SpillFile>& file) override;

private:
    FileSystem& mTarget;
};

} // namespace platform
