#pragma once
// A disk for tests that wraps another (the real one by default) and fails the chosen kind of
// operation, optionally only for paths that contain a given text, after a given number of such
// calls have gone through; every other call passes on unchanged. The folders and streams it
// opens are wrapped too, so that a listing, a streamed write or a spill can fail as well.
//
// How a failure looks: a failing WriteNewFile writes the first half of the content before it
// fails and leaves it on disk, as a full disk or a killed process would; a failing KindOf,
// EntryKindOf or FactsOf answers Missing, IsWritableDirectory false and RealPathOf nothing; a
// failing RemoveDeadTemporaries removes nothing. A failing write of a stream refuses the bytes,
// and the replacement behind it is abandoned (the old file stays); any other failure is an
// error with the reason "injected failure". Thread-safe where the wrapped disk is.

#include "platform/DiskWrapper.h"

#include <mutex>
#include <string>

namespace platform {

class FaultyFileSystem : public DiskWrapper
{
public:
    enum class Op {
        None,
        KindOf,
        EntryKindOf,
        ReadFile, // ReadFile and ReadContent
        FactsOf,
        GiveOwner,
        FindTrustedFile,
        WriteNewFile,
        Rename, // matched against the name renamed to
        RemoveFile,
        RemoveDeadTemporaries, // matched against the folder
        CreateDirectories,
        CheckOwnFolder,
        IsWritableDirectory,
        RealPathOf,
        OpenFolder, // the folder named, and each folder opened in an open one
        ListFolder,
        OpenSequential,
        ReadSequential,
        OpenReplacement,
        OpenOutput,
        OpenOutputFolder,
        WriteStream, // a write or the end of a replacement, an output, a file of an output folder
        OpenSpillFile,
        WriteSpill, // matched against "" (a spill file has no path)
        ReadSpill,
        Count
    };

    explicit FaultyFileSystem(FileSystem& base = RealFileSystem());

    // Fails the nSkip+1-th and every later call of op whose path contains sPathPart (all paths
    // when empty). Op::None fails nothing.
    void FailOn(Op op, std::string sPathPart = {}, int nSkip = 0);
    // How many calls of op were made since construction.
    int Calls(Op op) const;
    // Counts a call of op on sPath and tells whether it is to fail (asked by the wrapped
    // folders and streams as well).
    bool ShouldFail(Op op, const std::string& sPath);

    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;
    Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                       int64_t& nLength) override;

    PathFacts FactsOf(const std::string& sPath) override;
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
    mutable std::mutex mMutex;
    Op mFailOp = Op::None;
    std::string mPathPart;
    int mSkip = 0;
    int mCalls[static_cast<int>(Op::Count)] = {};
};

} // namespace platform
