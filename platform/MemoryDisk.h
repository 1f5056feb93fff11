#pragma once
// A disk in memory for tests and fuzz targets: regular files, folders and symbolic links, each
// with an owner and permission bits, seen by one user (nUser), and a failure of any chosen kind
// of operation as FaultyFileSystem gives it. Links are followed as the kernel follows them for
// reading, and as the trusted walk does (OwnerRules.h) where folders are made; the checks of the
// user's own folders ask the same rules. Nothing here ages or holds a lock, so no temporary is
// ever taken for a dead writer's.
//
// Paths are absolute ("/" is a folder of root's, 0755); "." and ".." parts are resolved.

#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/OwnerRules.h"

#include <cstdint>
#include <map>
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
    };
    using Op = FaultyFileSystem::Op;

    explicit MemoryDisk(uint32_t nUser = 1000) : mUser(nUser) { }

    // The content of each regular file, by its path.
    std::map<std::string, std::string> mFiles;
    // The next WriteNewFile leaves half its content behind and fails, as on a full disk.
    bool mFailNextWrite = false;

    // A folder, a link (its text) or a file at sPath; the folders above a folder or file must
    // be there. Owner and bits default to the user's and 0755 (folder) or 0644 (file).
    void AddFolder(const std::string& sPath, std::optional<uint32_t> nOwner = {},
                   uint32_t nMode = 0755);
    void AddLink(const std::string& sPath, const std::string& sText,
                 std::optional<uint32_t> nOwner = {});
    void AddFile(const std::string& sPath, const std::string& sContent,
                 std::optional<uint32_t> nOwner = {}, uint32_t nMode = 0644);
    bool IsFolder(const std::string& sPath) const { return mFolders.count(sPath) > 0; }
    // The facts of the entry at sPath itself; none when there is none.
    std::optional<Facts> FactsOf(const std::string& sPath) const;

    // As FaultyFileSystem::FailOn.
    void FailOn(Op op, std::string sPathPart = {}, int nSkip = 0);

    Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                    int64_t& nLength) override;
    Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                        std::optional<uint32_t> nMode) override;
    Status Rename(const std::string& sFrom, const std::string& sTo) override;
    Status RemoveFile(const std::string& sPath) override;
    void RemoveDeadTemporaries(const std::string&, const std::string&, size_t, int64_t) override { }
    FileKind KindOf(const std::string& sPath) override;
    FileKind EntryKindOf(const std::string& sPath) override;
    Status CheckOwnFolder(const std::string& sPath) override;
    bool IsWritableDirectory(const std::string& sPath) override;
    Status CreateDirectories(const std::string& sPath) override;

private:
    struct Link
    {
        std::string sText;
        uint32_t nOwner = 0;
    };

    // Where sPath leads: every link on the way followed, the last one too when bFollowLast.
    // NotFound (sResolved where the entry would be) when the last part is missing. bMake: a link
    // the rules do not follow ends the walk with an error, and missing folders are made.
    Status Resolve(const std::string& sPath, bool bFollowLast, std::string& sResolved,
                   bool bMake = false);
    EntryOwner OwnerOfFolder(const std::string& sPath) const;
    bool ShouldFail(Op op, const std::string& sPath);

    uint32_t mUser;
    std::map<std::string, Facts> mFolders { { "/", { 0, 0755 } } };
    std::map<std::string, Facts> mFileFacts;
    std::map<std::string, Link> mLinks;
    Op mFailOp = Op::None;
    std::string mPathPart;
    int mSkip = 0;
};

} // namespace platform
