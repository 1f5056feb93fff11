/*
 * Puts a counter and a switch in front of a wrapped disk: each overridden operation asks
 * ShouldFail first, then either makes up its failure or goes on through DiskWrapper to the target.
 * An open that succeeds returns a wrapper owning the target's product and holding a reference to
 * this disk, so its later listings, reads and writes ask the same ShouldFail. A fault armed after
 * the opening therefore still reaches them, and the products must not outlive the disk. The armed
 * fault, its skip count and the call counts are shared by all of them under one mutex.
 */
#include "platform/FaultyFileSystem.h"

namespace platform {

namespace {

// Here op is the verb of the message, not the Op that was armed: "read" with "/list.txt" gives
// "read '/list.txt': injected failure".
Status Injected(const char* op, const std::string& sPath)
{
    return Status::Error(op, sPath, "injected failure");
}

using Op = FaultyFileSystem::Op;

class FaultyFolder final : public FolderReader
{
public:
    FaultyFolder(FaultyFileSystem& disk, std::unique_ptr<FolderReader> base, std::string sPath)
        : mDisk(disk), mBase(std::move(base)), mPath(std::move(sPath))
    { }

    Identity Id() const override { return mBase->Id(); }

    // Asked once for the whole listing, before it starts, so a failing one hands no entry to the
    // callback.
    Status List(const EntryFunction& each) override
    {
        if (mDisk.ShouldFail(Op::ListFolder, mPath))
            return Injected("read folder", mPath);
        return mBase->List(each);
    }

    // The fault is matched against sPath, the child's path as the caller gives it, while the
    // wrapped folder opens by sName. The child is wrapped in turn, so faults reach folders at any
    // depth.
    Status OpenFolder(const std::string& sName, bool bFollowLink, const std::string& sPath,
                      std::unique_ptr<FolderReader>& folder) override
    {
        if (mDisk.ShouldFail(Op::OpenFolder, sPath))
            return Injected("read folder", sPath);
        // The child goes to a local first: the caller's folder is assigned only when the open has
        // succeeded.
        std::unique_ptr<FolderReader> child;
        if (Status st = mBase->OpenFolder(sName, bFollowLink, sPath, child); !st.ok())
            return st;
        folder = std::make_unique<FaultyFolder>(mDisk, std::move(child), sPath);
        return Status::Ok();
    }

private:
    FaultyFileSystem& mDisk;
    std::unique_ptr<FolderReader> mBase;
    std::string mPath;
};

class FaultySequential final : public SequentialFile
{
public:
    FaultySequential(FaultyFileSystem& disk, std::unique_ptr<SequentialFile> base,
                     std::string sPath)
        : mDisk(disk), mBase(std::move(base)), mPath(std::move(sPath))
    { }

    Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        // Cleared before the fault is asked for, so that a failing read cannot leave the count of
        // an earlier one with the caller.
        nRead = 0;
        if (mDisk.ShouldFail(Op::ReadSequential, mPath))
            return Injected("read", mPath);
        return mBase->Read(p, nMax, nRead);
    }

private:
    FaultyFileSystem& mDisk;
    std::unique_ptr<SequentialFile> mBase;
    std::string mPath;
};

// The writes of a replacement or an output: a failing one abandons what the wrapped disk
// holds, so that the old file stays.
template<typename Base> class FaultyStream : public Base
{
public:
    FaultyStream(FaultyFileSystem& disk, std::unique_ptr<Base> base, std::string sPath)
        : mDisk(disk), mBase(std::move(base)), mPath(std::move(sPath))
    { }

    // The first injected failure is kept in mProblem, and later writes are refused without asking
    // ShouldFail, so they do not show in Calls. A failure of the wrapped stream itself is not
    // copied here; that stream reports it through its own Problem or its end.
    bool Write(std::string_view sBytes) override
    {
        if (!mProblem.ok())
            return false;
        if (mDisk.ShouldFail(Op::WriteStream, mPath)) {
            mProblem = Injected("write", mPath);
            mBase->Abandon();
            return false;
        }
        return mBase->Write(sBytes);
    }
    // Not a point of failure: it is not counted as a WriteStream call, but it is false once a
    // write was made to fail.
    bool Flush() override { return mProblem.ok() && mBase->Flush(); }
    bool IsTerminal() const override { return mBase->IsTerminal(); }
    void Abandon() override { mBase->Abandon(); }

protected:
    // The end of the stream: the wrapped disk's, unless a write failed or the end fails.
    template<typename End> Status EndWith(End end)
    {
        // The end counts as one more WriteStream call. With a skip of 2, the pieces "ne" and "w"
        // use it up and the end fails; with a skip of 1, "w" fails and the end returns that stored
        // problem without asking again.
        if (mProblem.ok() && mDisk.ShouldFail(Op::WriteStream, mPath))
            mProblem = Injected("flush", mPath);
        if (!mProblem.ok()) {
            // After a failed write this is the second Abandon of the same stream, so a wrapped
            // stream must bear repeated calls.
            mBase->Abandon();
            return mProblem;
        }
        return end(*mBase);
    }

    FaultyFileSystem& mDisk;
    std::unique_ptr<Base> mBase;
    std::string mPath;
    Status mProblem;
};

class FaultyReplacement final : public FaultyStream<ReplacedFile>
{
public:
    using FaultyStream::FaultyStream;
    // The injected problem comes first because the wrapped file was only abandoned and was never
    // told of it.
    const Status& Problem() const override { return mProblem.ok() ? mBase->Problem() : mProblem; }
    Status Commit() override
    {
        return EndWith([](ReplacedFile& file) { return file.Commit(); });
    }
};

class FaultyOutput final : public FaultyStream<OutputStream>
{
public:
    using FaultyStream::FaultyStream;
    Status Finish() override
    {
        return EndWith([](OutputStream& output) { return output.Finish(); });
    }
};

class FaultyOutputFolder final : public OutputFolder
{
public:
    // The root gets one closing slash so that root and relative name join to the full path that is
    // matched and shown: "/out" and "r.txt" give "/out/r.txt", and "/" stays as it is. The wrapped
    // folder still gets the relative name alone.
    FaultyOutputFolder(FaultyFileSystem& disk, std::unique_ptr<OutputFolder> base,
                       const std::string& sRoot)
        : mDisk(disk), mBase(std::move(base)), mRoot(sRoot.ends_with('/') ? sRoot : sRoot + "/")
    { }

    // A failing file is refused before anything of it is written: the old one stays.
    Status Write(const std::string& sRelative, std::string_view sContent) const override
    {
        if (mDisk.ShouldFail(Op::WriteStream, mRoot + sRelative))
            return Injected("write", mRoot + sRelative);
        return mBase->Write(sRelative, sContent);
    }

    // Asked once for the file and not for each piece, so a skip count passes whole files here,
    // where a replacement or an output counts its pieces and its end. A refused file's callback is
    // not run.
    Status WriteFrom(const std::string& sRelative,
                     const std::function<bool(ByteSink& sink)>& write) const override
    {
        if (mDisk.ShouldFail(Op::WriteStream, mRoot + sRelative))
            return Injected("write", mRoot + sRelative);
        return mBase->WriteFrom(sRelative, write);
    }

private:
    FaultyFileSystem& mDisk;
    std::unique_ptr<OutputFolder> mBase;
    std::string mRoot;
};

class FaultySpill final : public SpillFile
{
public:
    FaultySpill(FaultyFileSystem& disk, std::unique_ptr<SpillFile> base)
        : mDisk(disk), mBase(std::move(base))
    { }

    Status Append(std::string_view sBytes) override
    {
        // The path is empty, so only a fault armed with an empty path part can match; one armed
        // with some text does not fire for a spill file.
        if (mDisk.ShouldFail(Op::WriteSpill, {}))
            return Injected("write", "scratch file");
        // A refused append never gets here and leaves the size alone: "run" and "one more" give 3
        // + 8 = 11, whatever is refused afterwards.
        return mBase->Append(sBytes);
    }
    Status ReadAt(int64_t nOffset, char* p, size_t nMax, size_t& nRead) const override
    {
        nRead = 0;
        if (mDisk.ShouldFail(Op::ReadSpill, {}))
            return Injected("read", "scratch file");
        return mBase->ReadAt(nOffset, p, nMax, nRead);
    }
    int64_t Size() const override { return mBase->Size(); }

private:
    FaultyFileSystem& mDisk;
    std::unique_ptr<SpillFile> mBase;
};

} // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& base) : DiskWrapper(base) { }

// Replaces the earlier fault as a whole, so one fault is armed at a time and its skip count starts
// from this call. The call counts go on and are not reset. The lock keeps another thread from
// seeing a new operation with an old path part.
void FaultyFileSystem::FailOn(Op op, std::string sPathPart, int nSkip)
{
    std::lock_guard lock(mMutex);
    mFailOp = op;
    mPathPart = std::move(sPathPart);
    mSkip = nSkip;
}

int FaultyFileSystem::Calls(Op op) const
{
    std::lock_guard lock(mMutex);
    // The operation is the index, so it must come before Op::Count, which is the array's length.
    return mCalls[static_cast<int>(op)];
}

// The lock covers only the decision and is released before the caller goes on to the wrapped disk,
// so the disk's own work is not serialized here.
bool FaultyFileSystem::ShouldFail(Op op, const std::string& sPath)
{
    std::lock_guard lock(mMutex);
    // Counted before the decision, so calls that are skipped or made to fail are in Calls too.
    ++mCalls[static_cast<int>(op)];
    // An empty path part is found at position 0 of any path, even an empty one. Calls that do not
    // match leave the skip count as it is.
    if (op != mFailOp || sPath.find(mPathPart) == std::string::npos)
        return false;
    // With a skip of 1, the first matching call takes it to 0 and passes; the second and later
    // ones fail, since nothing raises it again until FailOn.
    if (mSkip > 0) {
        --mSkip;
        return false;
    }
    return true;
}

FileKind FaultyFileSystem::KindOf(const std::string& sPath)
{
    return ShouldFail(Op::KindOf, sPath) ? FileKind::Missing : DiskWrapper::KindOf(sPath);
}

FileKind FaultyFileSystem::EntryKindOf(const std::string& sPath)
{
    return ShouldFail(Op::EntryKindOf, sPath) ? FileKind::Missing : DiskWrapper::EntryKindOf(sPath);
}

Status FaultyFileSystem::ReadFile(const std::string& sPath, int64_t nMaxBytes,
                                  std::string& sContent, int64_t& nLength)
{
    if (ShouldFail(Op::ReadFile, sPath)) {
        // The outputs are emptied as well, so that a caller cannot take an earlier file's content
        // for this one's.
        sContent.clear();
        nLength = 0;
        return Injected("read", sPath);
    }
    return DiskWrapper::ReadFile(sPath, nMaxBytes, sContent, nLength);
}

Status FaultyFileSystem::ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                     ContentBlock& content, int64_t& nLength)
{
    // Shares its operation with ReadFile, so one skip count runs across both: with a skip of 1, a
    // matching ReadFile passes and a ReadContent after it fails.
    if (ShouldFail(Op::ReadFile, sPath)) {
        content.Resize(0);
        nLength = 0;
        return Injected("read", sPath);
    }
    return DiskWrapper::ReadContent(sPath, nMaxBytes, content, nLength);
}

PathFacts FaultyFileSystem::FactsOf(const std::string& sPath)
{
    return ShouldFail(Op::FactsOf, sPath) ? PathFacts {} : DiskWrapper::FactsOf(sPath);
}

Status FaultyFileSystem::GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                                   bool bOwnerToo)
{
    return ShouldFail(Op::GiveOwner, sPath)
        ? Injected("set the owner of", sPath)
        : DiskWrapper::GiveOwner(sPath, nOwner, nGroup, bOwnerToo);
}

Status FaultyFileSystem::FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file)
{
    if (ShouldFail(Op::FindTrustedFile, sPath)) {
        // The result is overwritten even on failure: it carries the path asked for, and its second
        // member is empty.
        file = { sPath, std::nullopt };
        return Injected("open", sPath);
    }
    return DiskWrapper::FindTrustedFile(sPath, nMaxLinks, file);
}

Status FaultyFileSystem::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                      std::optional<uint32_t> nMode)
{
    // The half is rounded down: 5 bytes leave 2, and 1 byte leaves an empty file. The outcome of
    // this short write is dropped because the caller gets the injected error either way.
    if (ShouldFail(Op::WriteNewFile, sPath)) {
        // Leave a torn file behind, as a full disk or a killed writer would.
        (void)DiskWrapper::WriteNewFile(sPath, sContent.substr(0, sContent.size() / 2), nMode);
        return Injected("write", sPath);
    }
    return DiskWrapper::WriteNewFile(sPath, sContent, nMode);
}

Status FaultyFileSystem::Rename(const std::string& sFrom, const std::string& sTo)
{
    // The fault is matched against the new name, but the error names the old one. The wrapped disk
    // is not called, so neither name changes.
    return ShouldFail(Op::Rename, sTo) ? Injected("rename", sFrom)
                                       : DiskWrapper::Rename(sFrom, sTo);
}

Status FaultyFileSystem::RemoveFile(const std::string& sPath)
{
    return ShouldFail(Op::RemoveFile, sPath) ? Injected("delete", sPath)
                                             : DiskWrapper::RemoveFile(sPath);
}

void FaultyFileSystem::RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                             size_t nSuffix, int64_t nMinAgeSeconds)
{
    if (!ShouldFail(Op::RemoveDeadTemporaries, sDir))
        DiskWrapper::RemoveDeadTemporaries(sDir, sPrefix, nSuffix, nMinAgeSeconds);
}

Status FaultyFileSystem::CreateDirectories(const std::string& sPath)
{
    return ShouldFail(Op::CreateDirectories, sPath) ? Injected("create folder", sPath)
                                                    : DiskWrapper::CreateDirectories(sPath);
}

Status FaultyFileSystem::CheckOwnFolder(const std::string& sPath)
{
    return ShouldFail(Op::CheckOwnFolder, sPath) ? Injected("use folder", sPath)
                                                 : DiskWrapper::CheckOwnFolder(sPath);
}

bool FaultyFileSystem::IsWritableDirectory(const std::string& sPath)
{
    // The fault is asked for first, so the call is counted whatever the wrapped disk would answer.
    return !ShouldFail(Op::IsWritableDirectory, sPath) && DiskWrapper::IsWritableDirectory(sPath);
}

Status FaultyFileSystem::OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder)
{
    if (ShouldFail(Op::OpenFolder, sPath))
        return Injected("read folder", sPath);
    // As in the other opens, the product goes to a local and is handed out only once wrapped; when
    // the target refuses, its own error is returned and the caller's pointer stays untouched.
    std::unique_ptr<FolderReader> base;
    if (Status st = DiskWrapper::OpenFolder(sPath, base); !st.ok())
        return st;
    folder = std::make_unique<FaultyFolder>(*this, std::move(base), sPath);
    return Status::Ok();
}

std::optional<std::string> FaultyFileSystem::RealPathOf(const std::string& sPath)
{
    if (ShouldFail(Op::RealPathOf, sPath))
        return std::nullopt;
    return DiskWrapper::RealPathOf(sPath);
}

Status FaultyFileSystem::OpenSequential(const std::string& sPath,
                                        std::unique_ptr<SequentialFile>& file)
{
    if (ShouldFail(Op::OpenSequential, sPath))
        return Injected("open", sPath);
    std::unique_ptr<SequentialFile> base;
    if (Status st = DiskWrapper::OpenSequential(sPath, base); !st.ok())
        return st;
    file = std::make_unique<FaultySequential>(*this, std::move(base), sPath);
    return Status::Ok();
}

Status FaultyFileSystem::OpenReplacement(const std::string& sPath,
                                         std::unique_ptr<ReplacedFile>& file)
{
    // A failure here comes before the wrapped disk has begun a replacement, so there is nothing to
    // abandon.
    if (ShouldFail(Op::OpenReplacement, sPath))
        return Injected("create", sPath);
    std::unique_ptr<ReplacedFile> base;
    if (Status st = DiskWrapper::OpenReplacement(sPath, base); !st.ok())
        return st;
    // The path kept here is the one that later WriteStream faults are matched against.
    file = std::make_unique<FaultyReplacement>(*this, std::move(base), sPath);
    return Status::Ok();
}

Status FaultyFileSystem::OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output)
{
    if (ShouldFail(Op::OpenOutput, sPath))
        return Injected("write", sPath);
    std::unique_ptr<OutputStream> base;
    if (Status st = DiskWrapper::OpenOutput(sPath, base); !st.ok())
        return st;
    output = std::make_unique<FaultyOutput>(*this, std::move(base), sPath);
    return Status::Ok();
}

Status FaultyFileSystem::OpenOutputFolder(const std::string& sRoot,
                                          std::unique_ptr<OutputFolder>& folder)
{
    if (ShouldFail(Op::OpenOutputFolder, sRoot))
        return Injected("open folder", sRoot);
    std::unique_ptr<OutputFolder> base;
    if (Status st = DiskWrapper::OpenOutputFolder(sRoot, base); !st.ok())
        return st;
    folder = std::make_unique<FaultyOutputFolder>(*this, std::move(base), sRoot);
    return Status::Ok();
}

Status FaultyFileSystem::OpenSpillFile(std::unique_ptr<SpillFile>& file)
{
    // Like the spill file's reads and writes, its opening has an empty path to match; "scratch
    // file" appears only in the message.
    if (ShouldFail(Op::OpenSpillFile, {}))
        return Injected("open", "scratch file");
    std::unique_ptr<SpillFile> base;
    if (Status st = DiskWrapper::OpenSpillFile(base); !st.ok())
        return st;
    file = std::make_unique<FaultySpill>(*this, std::move(base));
    return Status::Ok();
}

} // namespace platform
