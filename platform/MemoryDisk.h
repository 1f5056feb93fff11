#pragma once
// A disk in memory for tests and fuzz targets, serving every face of FileSystem.h: regular files,
// folders and symbolic links, each with an owner and permission bits, seen by one user (nUser;
// 0 is root, who may give files away and write anywhere; another user makes and removes entries
// only in folders whose bits let the owner, or everyone, write). Links are followed as the kernel
// follows them for reading, and as the trusted walk does (OwnerRules.h) where folders are made, for
// the output (OpenOutput, OpenOutputFolder) and for the settings file's link (FindTrustedFile); the
// checks of the user's own folders ask the same rules. Below an output folder no link is followed.
//
// Streams: a replacement, an output and a file of an output folder hold their bytes until they
// are committed, and only then does the file change (a link in its place is replaced); no
// temporary is ever seen, nothing ages or holds a lock, so no temporary is ever taken for a dead
// writer's. Spill files are texts of their own. Faults are injected by wrapping the disk in a
// FaultyFileSystem; mFailNextWrite stands for a full disk under WriteNewFile.
//
// Paths are absolute ("/" is a folder of root's, 0755); "." and ".." parts are resolved. Every
// call is thread-safe; the members below are for a test to read and change while no other
// thread uses the disk.

#include "platform/FileSystem.h"
#include "platform/OwnerRules.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class MemoryDisk final : public FileSystem
{
public:
    struct Facts
    {
        uint32_t nOwner = 0;
        uint32_t nMode = 0;
        uint32_t nGroup = 0;
        uint64_t nNode = 0; // a folder's number, the same however it is reached
    };

    explicit MemoryDisk(uint32_t nUser = 1000) : mUser(nUser) { }

    // The content of each regular file, by its path.
    std::map<std::string, std::string> mFiles;
    // The next WriteNewFile leaves half its content behind and fails, as on a full disk.
    bool mFailNextWrite = false;

    // A folder, a link (its text) or a file at sPath; the folders above a folder or file must
    // be there. Owner and bits default to the user's and 0755 (folder) or 0644 (file); the
    // group is the owner's number.
    void AddFolder(const std::string& sPath, std::optional<uint32_t> nOwner = {},
                   uint32_t nMode = 0755);
    void AddLink(const std::string& sPath, const std::string& sText,
                 std::optional<uint32_t> nOwner = {});
    void AddFile(const std::string& sPath, const std::string& sContent,
                 std::optional<uint32_t> nOwner = {}, uint32_t nMode = 0644);
    bool IsFolder(const std::string& sPath) const;
    bool IsLink(const std::string& sPath) const;
    // The facts of the entry at sPath itself; none when there is none.
    std::optional<Facts> FactsAt(const std::string& sPath) const;

    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;

    PathFacts FactsOf(const std::string& sPath) override;
    bool CanGiveFilesAway() override { return mUser == 0; }
    Status GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                     bool bOwnerToo) override;
    Status FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file) override;
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override;
    Status Rename(const std::string& sFrom, const std::string& sTo) override;
    Status RemoveFile(const std::string& sPath) override;
    void RemoveDeadTemporaries(const std::string&, const std::string&, size_t, int64_t) override { }

    Status CreateDirectories(const std::string& sPath) override;
    Status CheckOwnFolder(const std::string& sPath) override;
    bool IsWritableDirectory(const std::string& sPath) override;

    std::optional<std::string> RealPathOf(const std::string& sPath) override;

    // The folders and streams (MemoryDiskStreams.cpp).
    Status OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder) override;
    Status OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file) override;
    Status OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file) override;
    Status OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output) override;
    Status OpenOutputFolder(const std::string& sRoot,
                            std::unique_ptr<OutputFolder>& folder) override;
    Status OpenSpillFile(std::unique_ptr<SpillFile>& file) override;

private:
    class Folder;
    class Replacement;
    class Output;
    class TreeOutput;

    struct Link
    {
        std::string sText;
        uint32_t nOwner = 0;
    };

    // How a path is walked.
    struct Walk
    {
        bool bFollowLast = true; // a link at the end is followed too
        bool bTrusted = false; // links are followed only as LinkRefusal allows
        bool bMake = false; // missing folders are made, the last part too (trusted)
        uint32_t nMode = 0700; // of each folder made
        bool bOnlyInOwnFolders = true; // as FolderMaking says
        int nMaxLinks = 40;
    };
    // Where a walk ended.
    struct Place
    {
        std::string sPath; // the entry, or where it would be
        bool bThroughLink = false; // the last part came from the text of a link at the end
        bool bLastMissing = false; // NotFound for the last part alone
    };

    // Where sPath leads (the mutex held): Ok when there is an entry, NotFound (with the place
    // where it would be) when a part is missing, an error when a part is no folder or a link
    // is refused.
    Status Resolve(const std::string& sPath, const Walk& walk, Place& place);
    EntryOwner OwnerOfFolder(const std::string& sPath) const;
    // Whether the user may make and remove entries in the folder sPath (root may anywhere).
    bool MayWriteIn(const std::string& sPath) const;
    void MakeFolder(const std::string& sPath, uint32_t nOwner, uint32_t nMode);
    // The facts of the regular file sPath, made when it was put into mFiles by a test.
    Facts& FileFacts(const std::string& sPath);
    FileKind KindAt(const std::string& sPath) const;
    // Begins replacing the entry sTarget (a resolved path; the mutex held); sShown names it.
    Status BeginReplacement(const std::string& sTarget, const std::string& sShown,
                            std::unique_ptr<Replacement>& file);

    mutable std::mutex mMutex;
    uint32_t mUser;
    uint64_t mNextNode = 2;
    std::map<std::string, Facts> mFolders { { "/", { 0, 0755, 0, 1 } } };
    std::map<std::string, Facts> mFileFacts;
    std::map<std::string, Link> mLinks;
};

} // namespace platform
