/*
 * Chooses in Open how a path is written and keeps the choice in mWay, on which the later calls
 * depend: through a descriptor the process already has, through a replacement file, or in place.
 * Open comes first, then the writes, then Finish or Abandon; destruction abandons what is left.
 * The first failure stays in mProblem, stops further writes and is what Finish returns.
 */
#include "platform/OutputFile.h"

#include "platform/DescriptorWrite.h"
#include "platform/TrustedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The descriptor N of "/dev/fd/N" or "/proc/self/fd/N"; -1 for any other path.
int NamedDescriptor(const std::string& sPath)
{
    for (std::string_view sPrefix : { "/dev/fd/", "/proc/self/fd/" }) {
        // At most nine digits are taken, so the number, 999999999 at most, fits an int.
        if (!sPath.starts_with(sPrefix) || sPath.size() == sPrefix.size()
            || sPath.size() > sPrefix.size() + 9)
            continue;
        int n = 0;
        for (size_t i = sPrefix.size(); i < sPath.size(); ++i) {
            if (sPath[i] < '0' || sPath[i] > '9')
                return -1;
            n = n * 10 + (sPath[i] - '0');
        }
        return n;
    }
    return -1;
}

// This process's own descriptor that sPath leads to, whatever the links on the way: standard
// output or error, or the descriptor a path such as /dev/fd/3 names; -1 for none.
int OwnDescriptorAt(const std::string& sPath)
{
    struct stat target;
    if (::stat(sPath.c_str(), &target) != 0)
        return -1;
    // The same device and inode mean the same file, so a regular file that standard output was
    // redirected to is found by its plain name too. Standard output is tried first and wins when
    // several descriptors match; the -1 of an unnamed one is passed over.
    for (int fd : { STDOUT_FILENO, STDERR_FILENO, NamedDescriptor(sPath) }) {
        struct stat st;
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == target.st_dev
            && st.st_ino == target.st_ino)
            return fd;
    }
    return -1;
}

} // namespace

OutputFile::~OutputFile()
{
    Abandon();
}

Status OutputFile::Open(const std::string& sPath)
{
    // Opening again drops an unfinished output first.
    Abandon();
    mPath = sPath;
    mProblem = Status::Ok();
    // Opening the path anew could be refused, as for a pipe another user made for the output.
    if (const int fd = OwnDescriptorAt(sPath); fd >= 0) {
        mFd = fd;
        mWay = Way::Standard;
        return Status::Ok();
    }
    TrustedPlace place;
    if (Status st = ResolveTrustedPath(sPath, place); !st.ok())
        return mProblem = st;
    if (!place.Exists()) {
        // A free name is created only when it was given directly, not at the far end of a link.
        if (place.ReachedThroughLink())
            return mProblem = Status::NotFound("write", sPath, "the link leads to nothing");
        mWay = Way::Replace;
        return mProblem = mReplacement.Begin(place.Folder(), place.Name(), sPath);
    }
    const struct stat& facts = place.Facts();
    if (S_ISREG(facts.st_mode)) {
        mWay = Way::Replace;
        return mProblem = mReplacement.Begin(place.Folder(), place.Name(), sPath);
    }
    if (S_ISDIR(facts.st_mode))
        return mProblem = Status::Error("write", sPath, "Is a directory");
    if (S_ISFIFO(facts.st_mode) && facts.st_uid != ::geteuid())
        return mProblem
            = Status::Error("write", sPath, "a named pipe of another user is not written");
    if (!S_ISFIFO(facts.st_mode) && !S_ISCHR(facts.st_mode))
        return mProblem = Status::Error(
                   "write", sPath, "only a file, a character device or a named pipe is written");
    // Opening a pipe waits for its reader, and a signal can interrupt that wait, hence the repeat.
    // O_NOCTTY keeps a terminal from becoming the process's controlling one.
    int fd;
    do
        fd = ::openat(place.Folder(), place.Name().c_str(),
                      O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return mProblem = Status::FromErrno(errno, "open", sPath);
    // The type and owner were checked before the open, and the name may have come to mean another
    // entry since. Comparing device and inode ties those checks to what was really opened.
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || opened.st_dev != facts.st_dev
        || opened.st_ino != facts.st_ino) {
        ::close(fd);
        return mProblem = Status::Error("open", sPath, "it was replaced while it was opened");
    }
    mFd = fd;
    mWay = Way::InPlace;
    return Status::Ok();
}

bool OutputFile::Write(std::string_view sBytes)
{
    if (!mProblem.ok())
        return false;
    switch (mWay) {
    case Way::None:
        mProblem = Status::Error("write", mPath, "the output is not open");
        return false;
    case Way::Replace:
        if (!mReplacement.Write(sBytes)) {
            mProblem = mReplacement.Commit(); // removes the temporary, gives the first failure
            return false;
        }
        return true;
    case Way::InPlace:
    case Way::Standard:
        break;
    }
    mProblem = WriteAllTo(mFd, sBytes, mPath);
    return mProblem.ok();
}

Status OutputFile::Finish()
{
    // After an earlier failure nothing is committed; Abandon below clears up and that failure is
    // returned.
    if (mProblem.ok()) {
        switch (mWay) {
        case Way::None:
            mProblem = Status::Error("write", mPath, "the output is not open");
            break;
        case Way::Replace:
            mProblem = mReplacement.Commit();
            break;
        case Way::InPlace:
            // close can be the first call to report a failed write. mFd is cleared afterwards so
            // that Abandon does not close the number again.
            if (::close(mFd) != 0)
                mProblem = Status::FromErrno(errno, "close", mPath);
            mFd = -1;
            break;
        case Way::Standard:
            break;
        }
    }
    const Status result = mProblem;
    // This also resets mWay, so a second Finish after a good one reports that the output is not
    // open.
    Abandon();
    mProblem = result;
    return result;
}

// May be called repeatedly and before any Open. Only a descriptor opened here is closed; one the
// process already had is just forgotten. Bytes already written in place stay written.
void OutputFile::Abandon()
{
    mReplacement.Abandon();
    if (mWay == Way::InPlace && mFd >= 0)
        ::close(mFd);
    mFd = -1;
    mWay = Way::None;
}

Status WriteOutput(const std::string& sPath, std::string_view sContent)
{
    OutputFile file;
    if (Status st = file.Open(sPath); !st.ok())
        return st;
    (void)file.Write(sContent);
    // The result of Write can be ignored because its failure is kept and returned here.
    return file.Finish();
}

} // namespace platform
