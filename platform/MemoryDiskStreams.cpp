// The memory disk's folders and streams.

#include "platform/MemoryDisk.h"
#include "platform/MemoryPaths.h"
#include "text/PathText.h"

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The disk's readers and writers, all working on the maps of MemoryDisk. An Open call takes the
// disk's mutex, finds the place with Resolve and hands back a stream or a folder. What is written
// passes through BeginReplacement, which checks the rights and settles the owner and bits, into a
// Replacement, whose Commit puts the bytes into mFiles; spill files stay apart from the maps. The
// mutex is not recursive, so Resolve, Folder::Open and BeginReplacement run with it held, while
// the methods of streams and folders take it themselves. Folder, Replacement and TreeOutput keep a
// reference to the disk, which must outlive them.
constexpr uint32_t kOutputFolderMode = 0755;

// The failure of a walk to a path, as the operation sOperation on sPath says it.
Status Failure(const Status& st, const char* sOperation, const std::string& sPath)
{
    // NotFound stays NotFound, so a caller can still tell a missing path from other failures; the
    // reason is kept, and the operation and path become the caller's.
    return st.IsNotFound() ? Status::NotFound(sOperation, sPath, st.Reason())
                           : Status::Error(sOperation, sPath, st.Reason());
}

// Reads from its own copy of the content, so it needs no lock, and a commit to the same path does
// not change what an open reader sees. An absent content means the path was no regular file, which
// differs from an empty one.
class MemorySequential final : public SequentialFile
{
public:
    // A folder opens as on the real disk, and its reads fail.
    MemorySequential(std::optional<std::string> sContent, std::string sPath)
        : mContent(std::move(sContent)), mPath(std::move(sPath))
    { }

    Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        // Set before the check, so that a failed read also reports no bytes.
        nRead = 0;
        if (!mContent)
            return Status::FromErrno(EISDIR, "read", mPath);
        // mAt never passes the size, so the subtraction cannot wrap. With 10 bytes, mAt 8 and nMax
        // 4 this reads 2 and moves to 10; the next read gives 0 bytes and Ok, which is how the end
        // shows.
        nRead = std::min(nMax, mContent->size() - mAt);
        std::memcpy(p, mContent->data() + mAt, nRead);
        mAt += nRead;
        return Status::Ok();
    }

    int64_t Length() override { return mContent ? static_cast<int64_t>(mContent->size()) : -1; }

    bool SeekTo(int64_t nOffset) override
    {
        // A negative offset has to be refused before the cast, which would turn it into a huge
        // number and so into the end of the file.
        if (!mContent || nOffset < 0)
            return false;
        // Seeking past the end succeeds and stops at the end: offset 25 in 10 bytes gives 10. Read
        // relies on this bound.
        mAt = std::min(static_cast<size_t>(nOffset), mContent->size());
        return true;
    }

private:
    std::optional<std::string> mContent;
    std::string mPath;
    size_t mAt = 0;
};

// The bytes live in this object alone and go with it; no entry of the disk ever stands for them.
class MemorySpill final : public SpillFile
{
public:
    Status Append(std::string_view sBytes) override
    {
        mBytes += sBytes;
        return Status::Ok();
    }
    Status ReadAt(int64_t nOffset, char* p, size_t nMax, size_t& nRead) const override
    {
        // An offset past the end is cut to the end, so the read gives 0 bytes and Ok. With 10
        // bytes, offset 8 and nMax 4, nFrom is 8 and 2 bytes are copied.
        const size_t nFrom = std::min(static_cast<size_t>(nOffset), mBytes.size());
        nRead = std::min(nMax, mBytes.size() - nFrom);
        std::memcpy(p, mBytes.data() + nFrom, nRead);
        return Status::Ok();
    }
    int64_t Size() const override { return static_cast<int64_t>(mBytes.size()); }

private:
    std::string mBytes;
};

} // namespace

// A folder of the disk, known by its resolved path.
class MemoryDisk::Folder final : public FolderReader
{
public:
    // Keeps the path, not an iterator into mFolders, so that each later call looks the folder up
    // afresh under the mutex. The shown name serves messages only.
    Folder(MemoryDisk& disk, std::string sPath, std::string sShown, uint64_t nNode)
        : mDisk(disk), mPath(std::move(sPath)), mShown(std::move(sShown)), mNode(nNode)
    { }

    // The folder at the resolved path sPath (the mutex held).
    static Status Open(MemoryDisk& disk, const std::string& sPath, const std::string& sShown,
                       std::unique_ptr<FolderReader>& folder)
    {
        const auto it = disk.mFolders.find(sPath);
        // A path with no entry says ENOENT; one taken by something other than a folder says
        // ENOTDIR.
        if (it == disk.mFolders.end())
            return Status::FromErrno(disk.KindAt(sPath) == FileKind::Missing ? ENOENT : ENOTDIR,
                                     "read folder", sShown);
        folder = std::make_unique<Folder>(disk, sPath, sShown, it->second.nNode);
        return Status::Ok();
    }

    // The first number is the same for every folder of the disk, so mNode alone tells them apart.
    // It comes from the folder's facts, so a folder reached through a link has the same identity
    // as by its own path.
    Identity Id() const override { return { 0, mNode }; }

    // Gathers the entries under the mutex and reports them after it is released. Folders come
    // first, then files, then links, each group in the order of its map, so the whole list is not
    // sorted by name.
    Status List(const EntryFunction& each) override
    {
        struct Entry
        {
            std::string sName;
            FileKind kind;
            bool bLink;
        };
        std::vector<Entry> entries;
        {
            std::lock_guard lock(mDisk.mMutex);
            if (!mDisk.mFolders.count(mPath))
                return Status::FromErrno(ENOENT, "read folder", mShown);
            // The slash at the end keeps "/home/u" from taking in "/home/u2". The root already
            // ends with one; a second would match nothing.
            const std::string sPrefix = mPath == "/" ? "/" : mPath + "/";
            auto take = [&](const auto& entriesByPath) {
                // The map is sorted, so the paths with this prefix stand together: the loop starts
                // at the first and can stop at the first that differs.
                for (auto it = entriesByPath.lower_bound(sPrefix);
                     it != entriesByPath.end() && it->first.starts_with(sPrefix); ++it) {
                    const std::string sName = it->first.substr(sPrefix.size());
                    // Only direct children count. Below "/home", the path "/home/u" leaves "u" and
                    // is kept, while "/home/u/page.html" leaves "u/page.html" and is skipped. The
                    // name is empty when the root meets its own entry.
                    if (sName.empty() || sName.find('/') != std::string::npos)
                        continue;
                    const bool bLink = mDisk.mLinks.count(it->first) > 0;
                    FileKind kind = mDisk.KindAt(it->first);
                    // A link is reported with the kind of what it leads to; bLink tells the caller
                    // that it was one.
                    if (bLink) {
                        Place place;
                        if (!mDisk.Resolve(it->first, {}, place).ok())
                            continue; // a dangling link names nothing
                        kind = mDisk.KindAt(place.sPath);
                    }
                    entries.push_back({ sName, kind, bLink });
                }
            };
            take(mDisk.mFolders);
            take(mDisk.mFiles);
            take(mDisk.mLinks);
        }
        // The lock is gone by now, so the callback may open a folder or call the disk; with the
        // mutex still held that would deadlock.
        for (const Entry& entry : entries)
            each(entry.sName, entry.kind, entry.bLink);
        return Status::Ok();
    }

    Status OpenFolder(const std::string& sName, bool bFollowLink, const std::string& sPath,
                      std::unique_ptr<FolderReader>& folder) override
    {
        std::lock_guard lock(mDisk.mMutex);
        const std::string sChild = memory_paths::Child(mPath, sName);
        // mPath is resolved already, so a child that is no link is resolved too and needs no walk.
        if (!mDisk.mLinks.count(sChild))
            return Open(mDisk, sChild, sPath, folder);
        // The same error as a POSIX open with O_NOFOLLOW gives for a link.
        if (!bFollowLink)
            return Status::FromErrno(ELOOP, "read folder", sPath);
        Place place;
        if (Status st = mDisk.Resolve(sChild, {}, place); !st.ok())
            return Failure(st, "read folder", sPath);
        return Open(mDisk, place.sPath, sPath, folder);
    }

private:
    MemoryDisk& mDisk;
    std::string mPath;
    std::string mShown;
    uint64_t mNode;
};

// The bytes of a file to be, put in place of the entry at its path when committed.
class MemoryDisk::Replacement final : public ReplacedFile
{
public:
    Replacement(MemoryDisk& disk, std::string sTarget, std::string sShown, Facts facts)
        : mDisk(disk), mTarget(std::move(sTarget)), mShown(std::move(sShown)), mFacts(facts)
    { }

    // The first problem stays: once a write has failed, later ones are refused and Problem keeps
    // telling the original reason. Writing after Commit or Abandon is itself such a problem.
    bool Write(std::string_view sBytes) override
    {
        if (!mProblem.ok())
            return false;
        if (!mOpen) {
            mProblem = Status::Error("write", mShown, "the file is not open");
            return false;
        }
        mBytes += sBytes;
        return true;
    }
    bool Flush() override { return mProblem.ok(); }
    const Status& Problem() const override { return mProblem; }

    // Takes the mutex, so it must not be called with it held. Whether it succeeds or fails, the
    // stream is closed afterwards.
    Status Commit() override
    {
        // A second Commit after a good one ends here; otherwise it would replace the file with the
        // emptied buffer.
        if (mProblem.ok() && !mOpen)
            mProblem = Status::Error("write", mShown, "the file is not open");
        if (mProblem.ok()) {
            // The folders are looked at again, since the disk may have changed between the opening
            // and the commit.
            std::lock_guard lock(mDisk.mMutex);
            if (!mDisk.mFolders.count(memory_paths::ParentOf(mTarget)))
                mProblem = Status::FromErrno(ENOENT, "rename", mShown);
            else if (mDisk.mFolders.count(mTarget))
                mProblem = Status::FromErrno(EISDIR, "rename", mShown);
            else {
                // A link in the file's place is replaced, not followed.
                mDisk.mLinks.erase(mTarget);
                // Content and facts change under one lock, so no other call sees new bytes with
                // the old owner or bits.
                mDisk.mFiles[mTarget] = std::move(mBytes);
                mDisk.mFileFacts[mTarget] = mFacts;
            }
        }
        const Status result = mProblem;
        Abandon();
        mProblem = result;
        return result;
    }

    // Nothing has reached the disk before Commit, so dropping the bytes is enough and the old file
    // stays as it was. The problem is left in place.
    void Abandon() override
    {
        mOpen = false;
        mBytes.clear();
    }

private:
    MemoryDisk& mDisk;
    std::string mTarget;
    std::string mShown;
    Facts mFacts; // of the file once committed
    std::string mBytes;
    bool mOpen = true;
    Status mProblem;
};

// Gives a Replacement the face of an OutputStream: Finish commits it, and a stream dropped without
// Finish changes no file.
class MemoryDisk::Output final : public OutputStream
{
public:
    explicit Output(std::unique_ptr<Replacement> file) : mFile(std::move(file)) { }
    bool Write(std::string_view sBytes) override { return mFile->Write(sBytes); }
    bool Flush() override { return mFile->Flush(); }
    Status Finish() override { return mFile->Commit(); }
    void Abandon() override { mFile->Abandon(); }

private:
    std::unique_ptr<Replacement> mFile;
};

// Files below a folder of the user's, the folders between made on the way and never a link
// followed.
class MemoryDisk::TreeOutput final : public OutputFolder
{
public:
    // The shown root ends with one slash, so a relative path can be appended for messages: "out"
    // and "a/b.html" give "out/a/b.html".
    TreeOutput(MemoryDisk& disk, std::string sRoot, const std::string& sShown)
        : mDisk(disk), mRoot(std::move(sRoot)),
          mShown(sShown.ends_with('/') ? sShown : sShown + "/")
    { }

    Status Write(const std::string& sRelative, std::string_view sContent) const override
    {
        return WriteFrom(sRelative, [&](ByteSink& sink) { return sink.Write(sContent); });
    }

    // Begin lets the mutex go before the callback runs, and Commit takes it again, so the callback
    // may use the disk. If it fails, the file is unchanged, but folders Begin made remain.
    Status WriteFrom(const std::string& sRelative,
                     const std::function<bool(ByteSink& sink)>& write) const override
    {
        const std::string sTarget = mShown + sRelative;
        std::unique_ptr<Replacement> file;
        if (Status st = Begin(sRelative, sTarget, file); !st.ok())
            return st;
        if (!write(*file)) {
            // The sink's own problem says more, so it is preferred; the general text is for a
            // callback that gave up by itself.
            const Status result = file->Problem().ok()
                ? Status::Error("write", sTarget, "the content could not be written")
                : file->Problem();
            file->Abandon();
            return result;
        }
        return file->Commit();
    }

private:
    // Makes the folders of sRelative below the root and begins the replacement of its file.
    Status Begin(const std::string& sRelative, const std::string& sTarget,
                 std::unique_ptr<Replacement>& file) const
    {
        std::lock_guard lock(mDisk.mMutex);
        std::string sHere = mRoot;
        size_t start = 0;
        // Goes down one part at a time. For "a/b.html" the first round finds or makes "a" and sets
        // start to 2; the second finds no further slash and begins the file "b.html" there.
        for (;;) {
            const size_t slash = sRelative.find('/', start);
            const std::string sPart = sRelative.substr(
                start, slash == std::string::npos ? std::string::npos : slash - start);
            // An empty part comes from a slash at either end or from two together, and ".." would
            // climb out of the root. Parts are checked as they are reached, so "a/../b" may leave
            // "a" made before it is refused.
            if (sPart.empty() || sPart == "." || sPart == ".."
                || sPart.find('\0') != std::string::npos)
                return Status::Error("write", sTarget, "not a path below the output folder");
            const std::string sNext = memory_paths::Child(sHere, sPart);
            if (slash == std::string::npos)
                return mDisk.BeginReplacement(sNext, sTarget, file);
            const std::string sFolder = mShown + sRelative.substr(0, slash);
            // The entry itself is asked, not its target, so a dangling link is refused too. A link
            // in the place of the file gets past this, and Commit replaces it.
            if (mDisk.mLinks.count(sNext))
                return Status::FromErrno(ELOOP, "open folder", sFolder);
            if (mDisk.mFiles.count(sNext))
                return Status::FromErrno(ENOTDIR, "open folder", sFolder);
            if (!mDisk.mFolders.count(sNext)) {
                if (!mDisk.MayWriteIn(sHere))
                    return Status::FromErrno(EACCES, "create folder", sFolder);
                mDisk.MakeFolder(sNext, mDisk.mUser, kOutputFolderMode);
            }
            // Holds for root as well, and for a folder everyone may write in: each folder on the
            // way must be the user's own.
            if (mDisk.mFolders[sNext].nOwner != mDisk.mUser)
                return Status::Error("open folder", sFolder, "the folder belongs to another user");
            sHere = sNext;
            start = slash + 1;
        }
    }

    MemoryDisk& mDisk;
    std::string mRoot; // resolved
    std::string mShown; // as named, with a "/" at its end
};

// Decides the owner and bits of the new file now, though they take effect at Commit. The old
// file's own write bits are not asked: as with a rename, the right to write in the folder is what
// counts.
Status MemoryDisk::BeginReplacement(const std::string& sTarget, const std::string& sShown,
                                    std::unique_ptr<Replacement>& file)
{
    if (!mFolders.count(memory_paths::ParentOf(sTarget)))
        return Status::FromErrno(ENOENT, "create", sShown);
    // These stand for a new file: the user's own, 0644, with the user's number as its group.
    Facts facts { mUser, 0644, mUser, 0 };
    if (mFiles.count(sTarget)) {
        const Facts& old = FileFacts(sTarget);
        if (old.nOwner != mUser && mUser != 0)
            return Status::Error("write", sShown,
                                 "the file belongs to another user and would become this user's");
        // The old file's bits, and its owner where this user may give it (root may).
        facts.nMode = old.nMode & 0777;
        facts.nGroup = old.nGroup;
        // Root replacing a file of user 1000 leaves it with user 1000; without this it would
        // become root's.
        if (mUser == 0)
            facts.nOwner = old.nOwner;
    }
    // The temporary of the real disk is made in the folder.
    if (!MayWriteIn(memory_paths::ParentOf(sTarget)))
        return Status::FromErrno(EACCES, "create", sShown);
    file = std::make_unique<Replacement>(*this, sTarget, sShown, facts);
    return Status::Ok();
}

Status MemoryDisk::OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (Status st = Resolve(sPath, {}, place); !st.ok())
        return Failure(st, "read folder", sPath);
    return Folder::Open(*this, place.sPath, sPath, folder);
}

Status MemoryDisk::OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file)
{
    std::lock_guard lock(mMutex);
    Place place;
    if (Status st = Resolve(sPath, {}, place); !st.ok())
        return Failure(st, "open", sPath);
    // Anything but a regular file opens without content, and its reads then fail. The content is
    // copied while the mutex is held.
    const auto it = mFiles.find(place.sPath);
    file = std::make_unique<MemorySequential>(
        it == mFiles.end() ? std::nullopt : std::optional(it->second), sPath);
    return Status::Ok();
}

// Only the folder part is resolved and the last name is taken as it stands, so a link there is
// replaced by the file. OpenOutput instead follows such a link and writes its target.
Status MemoryDisk::OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file)
{
    const size_t slash = sPath.rfind('/');
    const std::string sName = sPath.substr(slash == std::string::npos ? 0 : slash + 1);
    // A path such as "a/" or "a/.." names no file that could be replaced.
    if (sName.empty() || sName == "." || sName == "..")
        return Status::Error("write", sPath, "Is a directory");
    std::lock_guard lock(mMutex);
    Place folder;
    // Whatever keeps the folder from being reached, a file in its place included, is reported as
    // ENOENT.
    if (Status st = Resolve(text::DirectoryOf(sPath), {}, folder);
        !st.ok() || !mFolders.count(folder.sPath))
        return Status::FromErrno(ENOENT, "create", sPath);
    std::unique_ptr<Replacement> replacement;
    if (Status st = BeginReplacement(memory_paths::Child(folder.sPath, sName), sPath, replacement);
        !st.ok())
        return st;
    file = std::move(replacement);
    return Status::Ok();
}

Status MemoryDisk::OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output)
{
    std::lock_guard lock(mMutex);
    Place place;
    const Status st = Resolve(sPath, { .bTrusted = true }, place);
    // A last part that is missing is no failure here: the output creates that file.
    if (!st.ok() && !place.bLastMissing)
        return st;
    // A new file is made only under the name given, never at a place that the text of a dangling
    // link chooses.
    if (place.bLastMissing && place.bThroughLink)
        return Status::NotFound("write", sPath, "the link leads to nothing");
    if (mFolders.count(place.sPath))
        return Status::FromErrno(EISDIR, "write", sPath);
    std::unique_ptr<Replacement> file;
    // The resolved place is passed on, so a link at the end stays and the file it leads to is
    // replaced.
    if (Status begun = BeginReplacement(place.sPath, sPath, file); !begun.ok())
        return begun;
    output = std::make_unique<Output>(std::move(file));
    return Status::Ok();
}

Status MemoryDisk::OpenOutputFolder(const std::string& sRoot, std::unique_ptr<OutputFolder>& folder)
{
    std::lock_guard lock(mMutex);
    Place place;
    const Walk walk {
        .bTrusted = true, .bMake = true, .nMode = kOutputFolderMode, .bOnlyInOwnFolders = false
    };
    if (Status st = Resolve(sRoot, walk, place); !st.ok())
        return st;
    const auto it = mFolders.find(place.sPath);
    // Resolve is content with any entry, so a regular file at the root's path is caught here.
    if (it == mFolders.end())
        return Status::Error("open folder", sRoot, "not a folder");
    // A folder that was there before may be someone else's; root gets no exception.
    if (it->second.nOwner != mUser)
        return Status::Error("open folder", sRoot, "the folder belongs to another user");
    folder = std::make_unique<TreeOutput>(*this, place.sPath, sRoot);
    return Status::Ok();
}

Status MemoryDisk::OpenSpillFile(std::unique_ptr<SpillFile>& file)
{
    file = std::make_unique<MemorySpill>();
    return Status::Ok();
}

} // namespace platform
