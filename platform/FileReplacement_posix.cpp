/*
 * Writes new content to a temporary in the old file's folder and renames it into place at the end.
 * The order is Begin, the writes, then Commit or Abandon; Begin abandons earlier work, so an
 * object can be used again. The first failure stays in mProblem and stops the later steps. The two
 * descriptors and mTemp record what is still held, and Abandon releases just that.
 */
#include "platform/FileReplacement.h"

#include "platform/DeadTemporaries.h"
#include "platform/DescriptorWrite.h"
#include "platform/TemporaryName.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kAttempts = 100;

// Every this many bytes written, the disk is asked to start writing them out, so that the flush
// before the rename waits for the last stretch only instead of for the whole file.
constexpr int64_t kWriteOutEvery = int64_t { 8 } << 20;

} // namespace

FileReplacement::~FileReplacement()
{
    Abandon();
}

Status FileReplacement::Begin(int nFolder, const std::string& sName, const std::string& sShown)
{
    Abandon();
    mShown = sShown;
    mName = sName;
    mProblem = Status::Ok();
    mWritten = 0;
    mWrittenOut = 0;
    // The temporary is created, renamed and removed relative to this copy, so all steps meet the
    // same folder even if its path changes meanwhile.
    mFolder = ::fcntl(nFolder, F_DUPFD_CLOEXEC, 0);
    if (mFolder < 0)
        return mProblem = Status::FromErrno(errno, "open folder", sShown);
    struct stat old;
    // A link is not followed and does not count as an old file: the rename then replaces the link
    // itself.
    const bool bOld
        = ::fstatat(mFolder, sName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
    const bool bRoot = ::geteuid() == 0;
    if (bOld && old.st_uid != ::geteuid() && !bRoot) {
        mProblem = Status::Error("write", sShown,
                                 "the file belongs to another user and would become this user's");
        Abandon();
        return mProblem;
    }
    const std::string sPrefix = TemporaryPrefix(sName);
    RemoveDeadTemporariesIn(mFolder, sPrefix, kTemporaryRandomLength, kTemporaryDeadAfterSeconds);
    // Only the permission bits are kept: 04755 becomes 0755.
    const mode_t nMode = bOld ? (old.st_mode & 0777) : 0644;
    for (int i = 0; i < kAttempts && mFd < 0; ++i) {
        std::string sTemp;
        try {
            sTemp = sPrefix + TemporaryRandomPart();
        } catch (const std::exception& e) {
            mProblem
                = Status::Error("create", sShown, std::string("no random numbers: ") + e.what());
            break;
        }
        const int fd = ::openat(mFolder, sTemp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (fd >= 0) {
            mFd = fd;
            mTemp = sTemp;
        } else if (errno != EEXIST) {
            // A taken name belongs to someone else: it is left as it is, and another one tried.
            mProblem = Status::FromErrno(errno, "create", sShown);
            break;
        }
    }
    if (mFd < 0 && mProblem.ok())
        mProblem = Status::Error("create", sShown, "no free temporary name");
    if (!mProblem.ok()) {
        Abandon();
        return mProblem;
    }
    // The lock tells a later writer that this file is alive (see RemoveDeadTemporaries).
    (void)::flock(mFd, LOCK_EX | LOCK_NB);
    // The umask has cut the mode at creation: 0664 under a umask of 022 gave 0644, and this
    // restores 0664.
    if (bOld && ::fchmod(mFd, nMode) != 0)
        mProblem = Status::FromErrno(errno, "set the mode of", sShown);
    if (mProblem.ok() && bOld && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        if (bRoot && ::fchown(mFd, old.st_uid, old.st_gid) != 0)
            mProblem = Status::FromErrno(errno, "set the owner of", sShown);
        else if (!bRoot)
            (void)::fchown(mFd, static_cast<uid_t>(-1), old.st_gid);
    }
    if (!mProblem.ok()) {
        Abandon();
        return mProblem;
    }
    return Status::Ok();
}

bool FileReplacement::Write(std::string_view sBytes)
{
    if (!mProblem.ok())
        return false;
    if (mFd < 0) {
        mProblem = Status::Error("write", mShown, "the file is not open");
        return false;
    }
    mProblem = WriteAllTo(mFd, sBytes, mShown);
    if (!mProblem.ok())
        return false;
    mWritten += static_cast<int64_t>(sBytes.size());
#if defined(__linux__)
    // With writes of 3 MiB, the third brings 9 MiB, past the 8 MiB step: the range from 0 to 9 MiB
    // is started and the next one begins there.
    if (mWritten - mWrittenOut >= kWriteOutEvery) {
        // Only a start: it waits for nothing, and a failure shows at the flush.
        (void)::sync_file_range(mFd, mWrittenOut, mWritten - mWrittenOut, SYNC_FILE_RANGE_WRITE);
        mWrittenOut = mWritten;
    }
#endif
    return true;
}

Status FileReplacement::Commit()
{
    if (mProblem.ok() && mFd < 0)
        mProblem = Status::Error("write", mShown, "the file is not open");
    // The content must be on the disk before the rename, or a crash could leave the old name on an
    // incomplete file.
    if (mProblem.ok() && ::fsync(mFd) != 0)
        mProblem = Status::FromErrno(errno, "flush", mShown);
    if (mFd >= 0) {
        if (::close(mFd) != 0 && mProblem.ok())
            mProblem = Status::FromErrno(errno, "close", mShown);
        mFd = -1;
    }
    if (mProblem.ok() && ::renameat(mFolder, mTemp.c_str(), mFolder, mName.c_str()) != 0)
        mProblem = Status::FromErrno(errno, "rename", mShown);
    // The temporary's name no longer exists after the rename; clearing it keeps Abandon from
    // unlinking whatever might take that name.
    if (mProblem.ok())
        mTemp.clear();
    const Status result = mProblem;
    Abandon();
    mProblem = result;
    return result;
}

void FileReplacement::Abandon()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    // The unlink needs the folder's descriptor, so it comes before that is closed.
    if (!mTemp.empty() && mFolder >= 0)
        ::unlinkat(mFolder, mTemp.c_str(), 0);
    mTemp.clear();
    if (mFolder >= 0)
        ::close(mFolder);
    mFolder = -1;
}

} // namespace platform
