/*
 * Keeps a file system in maps keyed by path: folders, links, file contents and, separately, the
 * owner and mode of files. The public methods take mMutex and then work on the maps; the private
 * helpers take no lock and rely on the caller's. Operations that model disk calls first send their
 * path through Resolve, which walks it part by part, follows links and may make folders or refuse
 * a step. The Add methods and the plain queries IsFolder, IsLink and FactsAt use the path text as
 * the key, without such a walk.
 */
#include "platform/MemoryDisk.h"

#include "platform/MemoryPaths.h"

#include <cerrno>
#include <deque>

namespace platform {

void MemoryDisk::AddFolder(const std::string& sPath, std::optional<uint32_t> nOwner, uint32_t nMode)
{
    std::lock_guard lock(mMutex);
    MakeFolder(sPath, nOwner.value_or(mUser), nMode);
}

void MemoryDisk::AddLink(const std::string& sPath, const std::string& sText,
                         std::optional<uint32_t> nOwner)
{
    std::lock_guard lock(mMutex);
    // The text is stored unread, so the target may be relative or missing; Resolve interprets it
    // on each walk.
    mLinks[sPath] = { sText, nOwner.value_or(mUser) };
}

void MemoryDisk::AddFile(const std::string& sPath, const std::string& sContent,
                         std::optional<uint32_t> nOwner, uint32_t nMode)
{
    std::lock_guard lock(mMutex);
    mFiles[sPath] = sContent;
    const uint32_t nId = nOwner.value_or(mUser);
    // The group gets the owner's number, and the last field, the node number, stays 0 for files.
    mFileFacts[sPath] = { nId, nMode, nId, 0 };
}

bool MemoryDisk::IsFolder(const std::string& sPath) const
{
    std::lock_guard lock(mMutex);
    return mFolders.count(sPath) > 0;
}

bool MemoryDisk::IsLink(const std::string& sPath) const
{
    std::lock_guard lock(mMutex);
    return mLinks.count(sPath) > 0;
}

std::optional<MemoryDisk::Facts> MemoryDisk::FactsAt(const std::string& sPath) const
{
    std::lock_guard lock(mMutex);
    if (auto it = mFolders.find(sPath); it != mFolders.end())
        return it->second;
    if (auto it = mLinks.find(sPath); it != mLinks.end())
        return Facts { it->second.nOwner, 0777, it->second.nOwner, 0 };
    if (mFiles.count(sPath)) {
        auto it = mFileFacts.find(sPath);
        // A file can be without recorded facts, as after the failing write in WriteNewFile. This
        // const method answers with the defaults that FileFacts would insert.
        return it != mFileFacts.end() ? it->second : Facts { mUser, 0644, mUser, 0 };
    }
    return std::nullopt;
}

void MemoryDisk::MakeFolder(const std::string& sPath, uint32_t nOwner, uint32_t nMode)
{
    // A folder that exists already gets the new owner and mode but keeps its node number.
    auto [it, bNew] = mFolders.try_emplace(sPath);
    it->second.nOwner = nOwner;
    it->second.nGroup = nOwner;
    it->second.nMode = nMode;
    if (bNew)
        it->second.nNode = mNextNode++;
}

MemoryDisk::Facts& MemoryDisk::FileFacts(const std::string& sPath)
{
    // Inserts the defaults when the file has no facts yet, so the reference can be changed in
    // place. Callers check first that the file exists, or facts would arise for a path without
    // one.
    return mFileFacts.try_emplace(sPath, Facts { mUser, 0644, mUser, 0 }).first->second;
}

// Reports the entry itself: a link is Other, whatever it points to.
FileKind MemoryDisk::KindAt(const std::string& sPath) const
{
    return mFiles.count(sPath)  ? FileKind::Regular
        : mFolders.count(sPath) ? FileKind::Directory
        : mLinks.count(sPath)   ? FileKind::Other
                                : FileKind::Missing;
}

EntryOwner MemoryDisk::OwnerOfFolder(const std::string& sPath) const
{
    const auto it = mFolders.find(sPath);
    return it == mFolders.end() ? EntryOwner {}
                                : EntryOwner { it->second.nOwner, it->second.nMode };
}

// User 0 may write in any folder that exists. The owner is judged by bit 0200 alone and everybody
// else by 0002, with group bits left out: a folder of mode 0755 admits its owner but no other
// user, since 0755 & 0002 is 0.
bool MemoryDisk::MayWriteIn(const std::string& sPath) const
{
    const auto it = mFolders.find(sPath);
    if (it == mFolders.end())
        return false;
    const Facts& facts = it->second;
    return mUser == 0 || (facts.nOwner == mUser ? (facts.nMode & 0200) : (facts.nMode & 0002));
}

// Walks sPath from "/" with a queue of parts still to visit; sHere is the place reached so far,
// its links already followed. On NotFound, place.sPath still tells where the entry would be, and
// bLastMissing is set only when nothing but the final part is absent. Callers that create files
// depend on this difference.
Status MemoryDisk::Resolve(const std::string& sPath, const Walk& walk, Place& place)
{
    place = Place();
    std::deque<std::string> parts = memory_paths::Parts(sPath);
    std::string sHere = "/";
    int nLinks = 0;
    while (!parts.empty()) {
        const std::string sPart = std::move(parts.front());
        parts.pop_front();
        if (sPart == ".")
            continue;
        if (sPart == "..") {
            // Goes up from the folder reached, not from the text: with "/l" linking to "/b/c",
            // "/l/.." gives "/b".
            sHere = memory_paths::ParentOf(sHere);
            continue;
        }
        const std::string sNext = memory_paths::Child(sHere, sPart);
        // The current part is already off the queue, so an empty queue means it is the last one. A
        // link in the middle is followed even when bFollowLast is false.
        if (auto link = mLinks.find(sNext);
            link != mLinks.end() && (walk.bFollowLast || !parts.empty())) {
            // Walks that trust or make folders ask whether the link may be followed, judged by its
            // owner and by the folder that holds it.
            if (walk.bTrusted || walk.bMake) {
                if (const char* why = LinkRefusal(link->second.nOwner, OwnerOfFolder(sHere), mUser))
                    return Status::Error("follow link", sNext, why);
            }
            // The count covers the whole walk, so a link that leads back to itself ends here
            // instead of looping.
            if (++nLinks > walk.nMaxLinks)
                return Status::Error("follow link", sPath, "too many links");
            // Stays set once the last part was a link, even if its target has several parts of its
            // own.
            place.bThroughLink = place.bThroughLink || parts.empty();
            const std::deque<std::string> target = memory_paths::Parts(link->second.sText);
            // The target goes before the parts still waiting: "/l/x" with l linking to "a/b"
            // continues as a, b, x.
            parts.insert(parts.begin(), target.begin(), target.end());
            // A relative target continues from the folder holding the link, since sHere has not
            // moved yet; an absolute one starts again at the root.
            if (link->second.sText.starts_with('/'))
                sHere.assign(1, '/');
            continue;
        }
        // Without bMake the last part skips these checks, because it may be a file or be absent;
        // the end of the walk decides that.
        if (!parts.empty() || walk.bMake) {
            if (mFiles.count(sNext))
                return Status::Error("open", sPath, "Not a directory");
            if (!mFolders.count(sNext) && !mLinks.count(sNext)) {
                if (!walk.bMake) {
                    // The rest is appended as it stands, so with "/a" present but "/a/b" missing,
                    // "/a/b/c" is still reported whole. bLastMissing stays false.
                    place.sPath = sNext;
                    for (const std::string& s : parts)
                        place.sPath = memory_paths::Child(place.sPath, s);
                    return Status::NotFound("open", sPath, "No such file or directory");
                }
                if (walk.bOnlyInOwnFolders) {
                    if (const char* why = FolderMakingRefusal(OwnerOfFolder(sHere), mUser))
                        return Status::Error("create folder", sNext, why);
                }
                if (!MayWriteIn(sHere))
                    return Status::FromErrno(EACCES, "create folder", sNext);
                // Folders made earlier in the walk remain when a later part is refused.
                MakeFolder(sNext, mUser, walk.nMode);
            }
        }
        sHere = sNext;
    }
    place.sPath = sHere;
    if (KindAt(sHere) != FileKind::Missing)
        return Status::Ok();
    // Every folder before the last part exists here, so place.sPath is where a new entry could be
    // made.
    place.bLastMissing = true;
    return Status::NotFound("open", sPath, "No such file or directory");
}

FileKind MemoryDisk::KindOf(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (!Resolve(sPath, {}, place).ok())
        return FileKind::Missing;
    const FileKind kind = KindAt(place.sPath);
    return kind == FileKind::Other ? FileKind::Missing : kind;
}

// Does not follow a final link, so a link with no target still counts as present and gives Other.
FileKind MemoryDisk::EntryKindOf(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (!Resolve(sPath, { .bFollowLast = false }, place).ok())
        return FileKind::Missing;
    return KindAt(place.sPath);
}

Status MemoryDisk::ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                            int64_t& nLength)
{
    std::lock_guard lock(mMutex);
    sContent.clear();
    nLength = 0;
    Place place;
    if (Status st = Resolve(sPath, {}, place); !st.ok())
        return st;
    const auto it = mFiles.find(place.sPath);
    if (it == mFiles.end())
        return mFolders.count(place.sPath)
            ? Status::Error("open", sPath, "not a regular file")
            : Status::NotFound("open", sPath, "No such file or directory");
    // The full size is reported even when the content is held back: a 10-byte file read with a
    // limit of 4 gives Ok, length 10 and empty content. Callers must compare the length with their
    // limit.
    nLength = static_cast<int64_t>(it->second.size());
    if (nLength <= nMaxBytes)
        sContent = it->second;
    return Status::Ok();
}

PathFacts MemoryDisk::FactsOf(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    PathFacts facts;
    Place place;
    if (!Resolve(sPath, { .bFollowLast = false }, place).ok())
        return facts;
    Facts entry;
    if (auto it = mFolders.find(place.sPath); it != mFolders.end()) {
        facts.kind = FileKind::Directory;
        entry = it->second;
    } else if (auto link = mLinks.find(place.sPath); link != mLinks.end()) {
        facts.kind = FileKind::Other;
        facts.bLink = true;
        entry = { link->second.nOwner, 0777, link->second.nOwner, 0 };
    } else {
        // Resolve returned Ok, so the path is in one of the three maps, and only files are left.
        facts.kind = FileKind::Regular;
        entry = FileFacts(place.sPath);
    }
    facts.bOwnedByUser = entry.nOwner == mUser;
    facts.nMode = entry.nMode & 07777;
    facts.nOwner = entry.nOwner;
    facts.nGroup = entry.nGroup;
    return facts;
}

// An owner and group that match already succeed for any user, before rights are looked at. Without
// bOwnerToo only the group changes, and a user who may not change it still gets Ok with nothing
// altered; with it, anyone but user 0 gets EPERM.
Status MemoryDisk::GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                             bool bOwnerToo)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (!Resolve(sPath, { .bFollowLast = false }, place).ok())
        return Status::FromErrno(ENOENT, "set the owner of", sPath);
    Facts* pFacts = nullptr;
    if (auto it = mFolders.find(place.sPath); it != mFolders.end())
        pFacts = &it->second;
    else if (mFiles.count(place.sPath))
        pFacts = &FileFacts(place.sPath);
    else
        return Status::Ok(); // a link: its owner is not asked for
    if (pFacts->nOwner == nOwner && pFacts->nGroup == nGroup)
        return Status::Ok();
    if (!bOwnerToo) {
        if (mUser == 0 || pFacts->nOwner == mUser)
            pFacts->nGroup = nGroup;
        return Status::Ok();
    }
    if (mUser != 0)
        return Status::FromErrno(EPERM, "set the owner of", sPath);
    pFacts->nOwner = nOwner;
    pFacts->nGroup = nGroup;
    return Status::Ok();
}

Status MemoryDisk::FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file)
{
    std::lock_guard lock(mMutex);
    file = { sPath, std::nullopt };
    Place place;
    const Status st = Resolve(sPath, { .bTrusted = true, .nMaxLinks = nMaxLinks }, place);
    // A missing last part is no error: the result is Ok with nMode empty, which tells the caller
    // that there is no file yet.
    if (!st.ok() && !place.bLastMissing)
        return st;
    if (mFiles.count(place.sPath))
        file.nMode = FileFacts(place.sPath).nMode & 0777;
    // As the trusted walk of the real disk: a link to a folder leaves the path as it is.
    if (place.bThroughLink && !mFolders.count(place.sPath))
        file.sPath = place.sPath;
    return Status::Ok();
}

Status MemoryDisk::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                std::optional<uint32_t> nMode)
{
    std::lock_guard lock(mMutex);
    Place place;
    const Status st = Resolve(sPath, { .bFollowLast = false }, place);
    // The last link is not followed, so any entry of that name, even a link to nothing, blocks the
    // creation.
    if (st.ok())
        return Status::Exists("create", sPath, "File exists");
    if (!st.IsNotFound() || !mFolders.count(memory_paths::ParentOf(place.sPath)))
        return Status::NotFound("create", sPath, "No such file or directory");
    if (!MayWriteIn(memory_paths::ParentOf(place.sPath)))
        return Status::FromErrno(EACCES, "create", sPath);
    // The simulated full disk strikes once and leaves half of the content behind, 5 bytes of 10,
    // so that callers meet a partly written file.
    if (mFailNextWrite) {
        mFailNextWrite = false;
        mFiles[place.sPath] = std::string(sContent.substr(0, sContent.size() / 2));
        return Status::Error("write", sPath, "No space left on device");
    }
    mFiles[place.sPath] = std::string(sContent);
    mFileFacts[place.sPath] = { mUser, nMode.value_or(0644), mUser, 0 };
    return Status::Ok();
}

Status MemoryDisk::Rename(const std::string& sFrom, const std::string& sTo)
{
    std::lock_guard lock(mMutex);
    Place from;
    Place to;
    (void)Resolve(sFrom, { .bFollowLast = false }, from);
    const Status st = Resolve(sTo, { .bFollowLast = false }, to);
    // A missing target is the normal case for a rename, so only other failures stop it here.
    if (!st.ok() && !st.IsNotFound())
        return st;
    const std::string& sOld = from.sPath;
    const std::string& sNew = to.sPath;
    // The walk of sFrom is not judged by its status; these lookups decide. Only files and links
    // can be moved, so a folder as source ends here too.
    if (!mFiles.count(sOld) && !mLinks.count(sOld))
        return Status::NotFound("rename", sFrom, "No such file or directory");
    if (mFolders.count(sNew))
        return Status::Error("rename", sFrom, "Is a directory");
    if (!mFolders.count(memory_paths::ParentOf(sNew)))
        return Status::NotFound("rename", sFrom, "No such file or directory");
    if (!MayWriteIn(memory_paths::ParentOf(sOld)) || !MayWriteIn(memory_paths::ParentOf(sNew)))
        return Status::FromErrno(EACCES, "rename", sFrom);
    // Must come before the erasing below, which would otherwise delete the source itself.
    if (sOld == sNew)
        return Status::Ok();
    mLinks.erase(sNew);
    mFiles.erase(sNew);
    mFileFacts.erase(sNew);
    // Extracting the map node changes its key without copying the content. The facts move along,
    // so the owner and mode survive the rename.
    if (auto link = mLinks.extract(sOld)) {
        link.key() = sNew;
        mLinks.insert(std::move(link));
    } else {
        auto file = mFiles.extract(sOld);
        file.key() = sNew;
        mFiles.insert(std::move(file));
        if (auto facts = mFileFacts.extract(sOld)) {
            facts.key() = sNew;
            mFileFacts.insert(std::move(facts));
        }
    }
    return Status::Ok();
}

Status MemoryDisk::RemoveFile(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    (void)Resolve(sPath, { .bFollowLast = false }, place);
    // Rights are checked only for an entry that exists, so a missing file gives NotFound even in a
    // folder closed to the user.
    if ((mLinks.count(place.sPath) || mFiles.count(place.sPath))
        && !MayWriteIn(memory_paths::ParentOf(place.sPath)))
        return Status::FromErrno(EACCES, "delete", sPath);
    // Removes a link and not its target. Folders are in neither map and end as NotFound.
    if (mLinks.erase(place.sPath) || mFiles.erase(place.sPath)) {
        mFileFacts.erase(place.sPath);
        return Status::Ok();
    }
    return Status::NotFound("delete", sPath, "No such file or directory");
}

Status MemoryDisk::CreateDirectories(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    // Folders that exist already keep their owner and mode; only missing ones are made, for mUser.
    return Resolve(sPath, { .bTrusted = true, .bMake = true }, place);
}

Status MemoryDisk::CheckOwnFolder(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (Status st = Resolve(sPath, { .bFollowLast = false }, place); !st.ok())
        return Status::FromErrno(ENOENT, "use folder", sPath);
    if (mLinks.count(place.sPath))
        return Status::Error("use folder", sPath, "it is a symbolic link");
    if (!mFolders.count(place.sPath))
        return Status::Error("use folder", sPath, "it is not a folder");
    // The parent is judged as well as the folder itself, using the path after links in its earlier
    // parts were followed.
    if (const char* why = OwnFolderRefusal(
            OwnerOfFolder(place.sPath), OwnerOfFolder(memory_paths::ParentOf(place.sPath)), mUser))
        return Status::Error("use folder", sPath, why);
    return Status::Ok();
}

bool MemoryDisk::IsWritableDirectory(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    // A path that leads to a file gives false, because MayWriteIn knows only folders.
    return Resolve(sPath, {}, place).ok() && MayWriteIn(place.sPath);
}

std::optional<std::string> MemoryDisk::RealPathOf(const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (!Resolve(sPath, {}, place).ok())
        return std::nullopt;
    // Free of links, "." and "..", because the walk has resolved them all; a path whose last part
    // is missing gives nullopt above.
    return place.sPath;
}

} // namespace platform
