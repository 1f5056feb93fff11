/*
 * Passes every file operation defined here to mTarget with its arguments unchanged and hands back
 * the target's result as it is, so a derived class can override a single operation and leave the
 * rest alone. Nothing is checked, cached or retried on the way. Calls that the target makes to its
 * own methods run on the target, so an override in a derived class does not see them.
 */
#include "platform/DiskWrapper.h"

namespace platform {

FileKind DiskWrapper::KindOf(const std::string& sPath)
{
    return mTarget.KindOf(sPath);
}

FileKind DiskWrapper::EntryKindOf(const std::string& sPath)
{
    return mTarget.EntryKindOf(sPath);
}

Status DiskWrapper::ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                             int64_t& nLength)
{
    return mTarget.ReadFile(sPath, nMaxBytes, sContent, nLength);
}

// Forwarded by itself, not built on ReadFile above: a derived class that changes what reading
// gives has to override both.
Status DiskWrapper::ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                                int64_t& nLength)
{
    return mTarget.ReadContent(sPath, nMaxBytes, content, nLength);
}

PathFacts DiskWrapper::FactsOf(const std::string& sPath)
{
    return mTarget.FactsOf(sPath);
}

bool DiskWrapper::CanGiveFilesAway()
{
    return mTarget.CanGiveFilesAway();
}

Status DiskWrapper::GiveOwner(const std::string& sPath, uint32_t nOwner, uint32_t nGroup,
                              bool bOwnerToo)
{
    return mTarget.GiveOwner(sPath, nOwner, nGroup, bOwnerToo);
}

// The target fills the caller's own object, so what it sets before failing survives: for
// "gone/x.ini" the tests expect a not-found status and still read the path from file.sPath.
Status DiskWrapper::FindTrustedFile(const std::string& sPath, int nMaxLinks, TrustedFile& file)
{
    return mTarget.FindTrustedFile(sPath, nMaxLinks, file);
}

// An empty nMode travels on as empty; no default is chosen here.
Status DiskWrapper::WriteNewFile(const std::string& sPath, std::string_view sContent,
                                 std::optional<uint32_t> nMode)
{
    return mTarget.WriteNewFile(sPath, sContent, nMode);
}

Status DiskWrapper::Rename(const std::string& sFrom, const std::string& sTo)
{
    return mTarget.Rename(sFrom, sTo);
}

Status DiskWrapper::RemoveFile(const std::string& sPath)
{
    return mTarget.RemoveFile(sPath);
}

void DiskWrapper::RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                        size_t nSuffix, int64_t nMinAgeSeconds)
{
    mTarget.RemoveDeadTemporaries(sDir, sPrefix, nSuffix, nMinAgeSeconds);
}

Status DiskWrapper::CreateDirectories(const std::string& sPath)
{
    return mTarget.CreateDirectories(sPath);
}

Status DiskWrapper::CheckOwnFolder(const std::string& sPath)
{
    return mTarget.CheckOwnFolder(sPath);
}

bool DiskWrapper::IsWritableDirectory(const std::string& sPath)
{
    return mTarget.IsWritableDirectory(sPath);
}

Status DiskWrapper::OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder)
{
    return mTarget.OpenFolder(sPath, folder);
}

std::optional<std::string> DiskWrapper::RealPathOf(const std::string& sPath)
{
    return mTarget.RealPathOf(sPath);
}

Status DiskWrapper::OpenSequential(const std::string& sPath, std::unique_ptr<SequentialFile>& file)
{
    return mTarget.OpenSequential(sPath, file);
}

// The caller gets the target's own object. Its later Write, Commit and Abandon bypass this class,
// so a derived class that must see them has to wrap the object.
Status DiskWrapper::OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file)
{
    return mTarget.OpenReplacement(sPath, file);
}

Status DiskWrapper::OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output)
{
    return mTarget.OpenOutput(sPath, output);
}

Status DiskWrapper::OpenOutputFolder(const std::string& sRoot,
                                     std::unique_ptr<OutputFolder>& folder)
{
    return mTarget.OpenOutputFolder(sRoot, folder);
}

Status DiskWrapper::OpenSpillFile(std::unique_ptr<SpillFile>& file)
{
    return mTarget.OpenSpillFile(file);
}

} // namespace platform
