#pragma once
// The real disk, through POSIX calls: one class whose parts are defined beside the concerns
// they serve, each held by descriptors where a path could be swapped while it is used. Only
// RealFileSystem() makes it; everything else takes the face it needs (FileSystem.h).

#include "platform/FileSystem.h"

namespace platform {

class PosixFileSystem final : public FileSystem
{
public:
    // Kinds, whole files, own folders (FileSystem_posix.cpp).
    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;
    Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                       int64_t& nLength) override;
    Status ReadListedContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                             int64_t& nLength, bool& bRead) override;
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override;
    Status Rename(const std::string& sFrom, const std::string& sTo) override;
    Status RemoveFile(const std::string& sPath) override;
    void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix, size_t nSuffix,
                               int64_t nMinAgeSeconds) override;
    Status CreateDirectories(const std::string& sPath) override;
    Status CheckOwnFolder(const std::string& sPath) override;
    bool IsWritableDirectory(const std::string& sPath) override;

    // The facts of entries and the trusted walk of the settings file (PathFacts_posix.cpp).
    PathFacts FactsOf(const std::string& sPath) override;
    bool CanGiveFilesAway() override;
    Status GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                     bool bOwnerToo) override;
    Status FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file) override;

    // realpath(3) (RealPath_posix.cpp).
    std::optional<std::string> RealPathOf(const std::string& sPath) override;

    // Folders held by their descriptors (FolderListing_posix.cpp).
    Status OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder) override;

    // The streamed reads and writes (FileStreams_posix.cpp): FileReplacement, OutputFile,
    // OutputTree and ScratchFile.
    Status OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file) override;
    Status OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file) override;
    Status OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output) override;
    Status OpenOutputFolder(const std::string& sRoot,
                            std::unique_ptr<OutputFolder>& folder) override;
    Status OpenSpillFile(std::unique_ptr<SpillFile>& file) override;
};

} // namespace platform
