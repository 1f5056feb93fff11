/*
 * Keeps folders, files and links in maps keyed by absolute path and answers file operations from
 * them. Each operation first asks ShouldFail whether a planned failure is due, then has Resolve
 * turn the path into the key of an entry, and then looks up or changes the maps at that key. Links
 * and dot parts are understood by Resolve alone. A file's content and its owner and mode lie in
 * two maps, so what moves or removes a file has to treat both.
 */
#include "platform/MemoryDisk.h"

#include <cerrno>
#include <deque>

namespace platform {

namespace {

// The 41st link on one walk is an error, as in the Linux kernel; without a limit a link that leads
// to itself would keep Resolve going forever.
constexpr int kMaxLinks = 40;

// Empty parts are dropped: "/a//b/" gives "a" and "b", and "/" gives none.
std::deque<std::string> Parts(const std::string& sPath)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= sPath.size()) {
        size_t slash = sPath.find('/', start);
        if (slash == std::string::npos)
            slash = sPath.size();
        if (slash > start)
            parts.emplace_back(sPath, start, slash - start);
        start = slash + 1;
    }
    return parts;
}

// The parent of "/a" is "/", and so is that of "/" itself, so a ".." at the root stays there.
std::string ParentOf(const std::string& sPath)
{
    const size_t slash = sPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : sPath.substr(0, slash);
}

// The root already ends in a slash; joined like other folders it would give "//a", a key no lookup
// uses.
std::string Child(const std::string& sFolder, const std::string& sName)
{
    return sFolder == "/" ? "/" + sName : sFolder + "/" + sName;
}

Status Injected(const char* sOperation, const std::string& sPath)
{
    return Status::Error(sOperation, sPath, "injected failure");
}

} // namespace

// The path becomes the key just as it is given. It must be plain, with no "." or ".." part and no
// slash at its end, since Resolve builds only such keys and would not find the folder otherwise.
void MemoryDisk::AddFolder(const std::string& sPath, std::optional<uint32_t> nOwner, uint32_t nMode)
{
    mFolders[sPath] = { nOwner.value_or(mUser), nMode };
}

void MemoryDisk::AddLink(const std::string& sPath, const std::string& sText,
                         std::optional<uint32_t> nOwner)
{
    mLinks[sPath] = { sText, nOwner.value_or(mUser) };
}

void MemoryDisk::AddFile(const std::string& sPath, const std::string& sContent,
                         std::optional<uint32_t> nOwner, uint32_t nMode)
{
    mFiles[sPath] = sContent;
    mFileFacts[sPath] = { nOwner.value_or(mUser), nMode };
}

std::optional<MemoryDisk::Facts> MemoryDisk::FactsOf(const std::string& sPath) const
{
    if (auto it = mFolders.find(sPath); it != mFolders.end())
        return it->second;
    // A link has no mode of its own here and shows 0777, as links do on Linux.
    if (auto it = mLinks.find(sPath); it != mLinks.end())
        return Facts { it->second.nOwner, 0777 };
    // A file put straight into mFiles has no recorded facts and counts as the user's own, with
    // mode 0644.
    if (mFiles.count(sPath)) {
        auto it = mFileFacts.find(sPath);
        return it != mFileFacts.end() ? it->second : Facts { mUser, 0644 };
    }
    return std::nullopt;
}

// One plan is held at a time, and a new call replaces it. An empty sPathPart is found in every
// path, so it matches all calls of that operation.
void MemoryDisk::FailOn(Op op, std::string sPathPart, int nSkip)
{
    mFailOp = op;
    mPathPart = std::move(sPathPart);
    mSkip = nSkip;
}

bool MemoryDisk::ShouldFail(Op op, const std::string& sPath)
{
    if (op != mFailOp || sPath.find(mPathPart) == std::string::npos)
        return false;
    // Only matching calls use up the skips. With nSkip 2 the first two pass, and the third and
    // later ones fail until FailOn is called again.
    if (mSkip > 0) {
        --mSkip;
        return false;
    }
    return true;
}

EntryOwner MemoryDisk::OwnerOfFolder(const std::string& sPath) const
{
    const auto it = mFolders.find(sPath);
    return it == mFolders.end() ? EntryOwner {}
                                : EntryOwner { it->second.nOwner, it->second.nMode };
}

// Walks the parts from the root, with sHere as the real folder reached so far. A link's own parts
// are put in front of those still to come: "/home/u/mine" with the text "page.html" goes on from
// "/home/u" and ends at "/home/u/page.html". On an error other than NotFound, sResolved is left as
// the caller passed it.
Status MemoryDisk::Resolve(const std::string& sPath, bool bFollowLast, std::string& sResolved,
                           bool bMake)
{
    std::deque<std::string> parts = Parts(sPath);
    std::string sHere = "/";
    int nLinks = 0;
    while (!parts.empty()) {
        const std::string sPart = std::move(parts.front());
        parts.pop_front();
        if (sPart == ".")
            continue;
        // sHere has its links already resolved, so ".." leaves the folder a link led to: if
        // "/home/u/theirs" leads to "/home/other", then "/home/u/theirs/.." is "/home", not
        // "/home/u".
        if (sPart == "..") {
            sHere = ParentOf(sHere);
            continue;
        }
        const std::string sNext = Child(sHere, sPart);
        // A link in the middle of a path is followed in any case; bFollowLast matters only when no
        // parts remain.
        if (auto link = mLinks.find(sNext);
            link != mLinks.end() && (bFollowLast || !parts.empty())) {
            // The owner rules for links apply only where folders are made; a walk that just looks
            // follows any link.
            if (bMake) {
                if (const char* why = LinkRefusal(link->second.nOwner, OwnerOfFolder(sHere), mUser))
                    return Status::Error("follow link", sNext, why);
            }
            if (++nLinks > kMaxLinks)
                return Status::Error("follow link", sPath, "too many links");
            const std::deque<std::string> target = Parts(link->second.sText);
            parts.insert(parts.begin(), target.begin(), target.end());
            // A relative text goes on from the folder holding the link, so sHere changes only for
            // an absolute one.
            if (link->second.sText.starts_with('/'))
                sHere.assign(1, '/');
            continue;
        }
        // Parts in the middle must be folders. The last part is held to this too when folders are
        // made, so a file there is refused; otherwise the lookup after the loop judges it.
        if (!parts.empty() || bMake) {
            if (mFiles.count(sNext))
                return Status::Error("open", sPath, "Not a directory");
            if (!mFolders.count(sNext) && !mLinks.count(sNext)) {
                if (!bMake) {
                    // The rest is appended without being resolved, so the parent of the result is
                    // no folder, and WriteNewFile and Rename refuse it.
                    sResolved = sNext;
                    for (const std::string& s : parts)
                        sResolved = Child(sResolved, s);
                    return Status::NotFound("open", sPath, "No such file or directory");
                }
                // The rule is asked about the folder that will hold the new one. A folder just
                // made is the user's and becomes the parent for the next part; folders made before
                // a later refusal stay.
                if (const char* why = FolderMakingRefusal(OwnerOfFolder(sHere), mUser))
                    return Status::Error("create folder", sNext, why);
                mFolders[sNext] = { mUser, 0700 };
            }
        }
        sHere = sNext;
    }
    sResolved = sHere;
    if (mFolders.count(sHere) || mFiles.count(sHere) || mLinks.count(sHere))
        return Status::Ok();
    return Status::NotFound("open", sPath, "No such file or directory");
}

// A file longer than nMaxBytes still gives Ok, with nLength set and sContent empty, so the caller
// must compare the two numbers: a file of 10 bytes read with a limit of 9 gives nLength 10 and no
// content.
Status MemoryDisk::ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                            int64_t& nLength)
{
    sContent.clear();
    nLength = 0;
    if (ShouldFail(Op::ReadFile, sPath))
        return Injected("read", sPath);
    std::string sFile;
    if (Status st = Resolve(sPath, true, sFile); !st.ok())
        return st;
    const auto it = mFiles.find(sFile);
    if (it == mFiles.end())
        return mFolders.count(sFile) ? Status::Error("open", sPath, "not a regular file")
                                     : Status::NotFound("open", sPath, "No such file or directory");
    nLength = static_cast<int64_t>(it->second.size());
    if (nLength <= nMaxBytes)
        sContent = it->second;
    return Status::Ok();
}

Status MemoryDisk::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                std::optional<uint32_t> nMode)
{
    if (ShouldFail(Op::WriteNewFile, sPath)) {
        mFiles[sPath] = std::string(sContent.substr(0, sContent.size() / 2));
        return Injected("write", sPath);
    }
    std::string sFile;
    // The last link is not followed, so a link takes the name even when it leads nowhere.
    const Status st = Resolve(sPath, false, sFile);
    if (st.ok())
        return Status::Exists("create", sPath, "File exists");
    // NotFound is the answer wanted here, as it means the name is free; its parent must still be a
    // folder.
    if (!st.IsNotFound() || !mFolders.count(ParentOf(sFile)))
        return Status::NotFound("create", sPath, "No such file or directory");
    // Fails once, and only after the name was accepted, so a refused write does not use it up. Of
    // "report" the first three bytes, "rep", stay behind.
    if (mFailNextWrite) {
        mFailNextWrite = false;
        mFiles[sFile] = std::string(sContent.substr(0, sContent.size() / 2));
        return Status::Error("write", sPath, "No space left on device");
    }
    mFiles[sFile] = std::string(sContent);
    mFileFacts[sFile] = { mUser, nMode.value_or(0644) };
    return Status::Ok();
}

Status MemoryDisk::Rename(const std::string& sFrom, const std::string& sTo)
{
    if (ShouldFail(Op::Rename, sFrom))
        return Injected("rename", sFrom);
    std::string sOld;
    std::string sNew;
    (void)Resolve(sFrom, false, sOld);
    const Status to = Resolve(sTo, false, sNew);
    if (!to.ok() && !to.IsNotFound())
        return to;
    // A walk that failed leaves sOld empty or naming no entry, so this check answers for it as
    // well. Folders are not in these two maps and cannot be renamed.
    if (!mFiles.count(sOld) && !mLinks.count(sOld))
        return Status::NotFound("rename", sFrom, "No such file or directory");
    if (mFolders.count(sNew))
        return Status::Error("rename", sFrom, "Is a directory");
    if (!mFolders.count(ParentOf(sNew)))
        return Status::NotFound("rename", sFrom, "No such file or directory");
    mLinks.erase(sNew);
    mFiles.erase(sNew);
    mFileFacts.erase(sNew);
    // The map node itself moves to the new key, so a link keeps its text and owner.
    if (auto link = mLinks.extract(sOld)) {
        link.key() = sNew;
        mLinks.insert(std::move(link));
    } else {
        mFiles[sNew] = std::move(mFiles[sOld]);
        mFiles.erase(sOld);
        // A file without recorded facts gets none under its new name; those of the replaced file
        // had to be erased first, or this one would take them over.
        if (auto facts = mFileFacts.extract(sOld)) {
            facts.key() = sNew;
            mFileFacts.insert(std::move(facts));
        }
    }
    return Status::Ok();
}

// Removes a link itself and leaves its target alone. A folder is in neither map and gives
// NotFound.
Status MemoryDisk::RemoveFile(const std::string& sPath)
{
    if (ShouldFail(Op::RemoveFile, sPath))
        return Injected("delete", sPath);
    std::string sEntry;
    (void)Resolve(sPath, false, sEntry);
    if (mLinks.erase(sEntry) || mFiles.erase(sEntry)) {
        mFileFacts.erase(sEntry);
        return Status::Ok();
    }
    return Status::NotFound("delete", sPath, "No such file or directory");
}

// There is no Status to return, so a planned failure, a broken link and a missing entry all look
// like Missing.
FileKind MemoryDisk::KindOf(const std::string& sPath)
{
    if (ShouldFail(Op::KindOf, sPath))
        return FileKind::Missing;
    std::string sEntry;
    if (!Resolve(sPath, true, sEntry).ok())
        return FileKind::Missing;
    return mFiles.count(sEntry)  ? FileKind::Regular
        : mFolders.count(sEntry) ? FileKind::Directory
                                 : FileKind::Missing;
}

FileKind MemoryDisk::EntryKindOf(const std::string& sPath)
{
    if (ShouldFail(Op::EntryKindOf, sPath))
        return FileKind::Missing;
    std::string sEntry;
    if (!Resolve(sPath, false, sEntry).ok())
        return FileKind::Missing;
    return mFiles.count(sEntry)  ? FileKind::Regular
        : mFolders.count(sEntry) ? FileKind::Directory
        : mLinks.count(sEntry)   ? FileKind::Other
                                 : FileKind::Missing;
}

// The last part is not followed, so that a link can be named as the reason; links before it are.
// The owner rule then weighs the folder together with its parent.
Status MemoryDisk::CheckOwnFolder(const std::string& sPath)
{
    if (ShouldFail(Op::CheckOwnFolder, sPath))
        return Injected("use folder", sPath);
    std::string sEntry;
    if (Status st = Resolve(sPath, false, sEntry); !st.ok())
        return Status::FromErrno(ENOENT, "use folder", sPath);
    if (mLinks.count(sEntry))
        return Status::Error("use folder", sPath, "it is a symbolic link");
    if (!mFolders.count(sEntry))
        return Status::Error("use folder", sPath, "it is not a folder");
    if (const char* why
        = OwnFolderRefusal(OwnerOfFolder(sEntry), OwnerOfFolder(ParentOf(sEntry)), mUser))
        return Status::Error("use folder", sPath, why);
    return Status::Ok();
}

bool MemoryDisk::IsWritableDirectory(const std::string& sPath)
{
    if (ShouldFail(Op::IsWritableDirectory, sPath))
        return false;
    std::string sEntry;
    if (!Resolve(sPath, true, sEntry).ok())
        return false;
    const auto it = mFolders.find(sEntry);
    if (it == mFolders.end())
        return false;
    const Facts& facts = it->second;
    // An owner is judged by the owner bit alone, anybody else by the bit for others, as there are
    // no groups here: user 1000 cannot write another user's 0755 folder but can write a 0777 one.
    // User 0 passes regardless of bits.
    return mUser == 0 || (facts.nOwner == mUser ? (facts.nMode & 0200) : (facts.nMode & 0002));
}

// Resolve does the making on its way; a folder that is already there gives Ok.
Status MemoryDisk::CreateDirectories(const std::string& sPath)
{
    if (ShouldFail(Op::CreateDirectories, sPath))
        return Injected("create folder", sPath);
    std::string sEntry;
    return Resolve(sPath, true, sEntry, true);
}

} // namespace platform
