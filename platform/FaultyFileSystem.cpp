/*
 * Sends file operations through ShouldFail, which counts the call and decides whether it goes on
 * to mBase or fails here. FailOn arms one operation at a time. Methods that return a Status fail
 * with the one Injected builds; the others answer Missing or false, or do nothing. ReadContent is
 * not overridden, so the inherited version ends up in ReadFile and is counted and failed there.
 */
#include "platform/FaultyFileSystem.h"

namespace platform {

// Only a reference is kept, so base must outlive this object.
FaultyFileSystem::FaultyFileSystem(FileSystem& base) : mBase(base) { }

// Replaces what an earlier call armed, along with any skips not yet used up; the counts in mCalls
// go on.
void FaultyFileSystem::FailOn(Op op, std::string sPathPart, int nSkip)
{
    mFailOp = op;
    mPathPart = std::move(sPathPart);
    mSkip = nSkip;
}

int FaultyFileSystem::Calls(Op op) const
{
    return mCalls[static_cast<int>(op)];
}

// Counts the call and may use up a skip, so each operation must ask exactly once per call.
bool FaultyFileSystem::ShouldFail(Op op, const std::string& sPath)
{
    ++mCalls[static_cast<int>(op)];
    if (op != mFailOp || sPath.find(mPathPart) == std::string::npos)
        return false;
    // With nSkip 2, two matching calls take mSkip to 1 and then 0 and pass; the third and later
    // ones fail.
    if (mSkip > 0) {
        --mSkip;
        return false;
    }
    return true;
}

namespace {
Status Injected(const char* op, const std::string& sPath)
{
    return Status::Error(op, sPath, "injected failure");
}
} // namespace

FileKind FaultyFileSystem::KindOf(const std::string& sPath)
{
    return ShouldFail(Op::KindOf, sPath) ? FileKind::Missing : mBase.KindOf(sPath);
}

FileKind FaultyFileSystem::EntryKindOf(const std::string& sPath)
{
    return ShouldFail(Op::EntryKindOf, sPath) ? FileKind::Missing : mBase.EntryKindOf(sPath);
}

Status FaultyFileSystem::ReadFile(const std::string& sPath, int64_t nMaxBytes,
                                  std::string& sContent, int64_t& nLength)
{
    if (ShouldFail(Op::ReadFile, sPath)) {
        sContent.clear();
        nLength = 0;
        return Injected("read", sPath);
    }
    return mBase.ReadFile(sPath, nMaxBytes, sContent, nLength);
}

Status FaultyFileSystem::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                      std::optional<uint32_t> nMode)
{
    if (ShouldFail(Op::WriteNewFile, sPath)) {
        // Leave a torn file behind, as a full disk or a killed writer would.
        (void)mBase.WriteNewFile(sPath, sContent.substr(0, sContent.size() / 2), nMode);
        // ReplaceFile leaves the temporary alone when the failed operation is "create"; "write"
        // makes it remove the torn file.
        return Injected("write", sPath);
    }
    return mBase.WriteNewFile(sPath, sContent, nMode);
}

Status FaultyFileSystem::Rename(const std::string& sFrom, const std::string& sTo)
{
    // Matched by the destination, since ReplaceFile renames from a name with a random part; the
    // error names the source, as the real disk's does.
    return ShouldFail(Op::Rename, sTo) ? Injected("rename", sFrom) : mBase.Rename(sFrom, sTo);
}

Status FaultyFileSystem::RemoveFile(const std::string& sPath)
{
    return ShouldFail(Op::RemoveFile, sPath) ? Injected("delete", sPath) : mBase.RemoveFile(sPath);
}

Status FaultyFileSystem::CreateDirectories(const std::string& sPath)
{
    return ShouldFail(Op::CreateDirectories, sPath) ? Injected("create folder", sPath)
                                                    : mBase.CreateDirectories(sPath);
}

Status FaultyFileSystem::CheckOwnFolder(const std::string& sPath)
{
    return ShouldFail(Op::CheckOwnFolder, sPath) ? Injected("use folder", sPath)
                                                 : mBase.CheckOwnFolder(sPath);
}

bool FaultyFileSystem::IsWritableDirectory(const std::string& sPath)
{
    return !ShouldFail(Op::IsWritableDirectory, sPath) && mBase.IsWritableDirectory(sPath);
}

void FaultyFileSystem::RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                             size_t nSuffix, int64_t nMinAgeSeconds)
{
    if (!ShouldFail(Op::RemoveDeadTemporaries, sDir))
        mBase.RemoveDeadTemporaries(sDir, sPrefix, nSuffix, nMinAgeSeconds);
}

} // namespace platform
