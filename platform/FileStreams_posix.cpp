// The real disk's streamed reads and writes: a descriptor read to its end, and the
// descriptor-pinned writers FileReplacement, OutputFile, OutputTree and ScratchFile.

#include "platform/FileReplacement.h"
#include "platform/OutputFile.h"
#include "platform/OutputTree.h"
#include "platform/OwnedFd.h"
#include "platform/PosixFileSystem.h"
#include "platform/ScratchFile.h"
#include "text/PathText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Reads from wherever the descriptor's offset stands, so it serves regular files, pipes and
// terminals alike. The path is kept only to name the file in errors.
class DescriptorFile final : public SequentialFile
{
public:
    DescriptorFile(OwnedFd fd, const std::string& sPath) : mFd(std::move(fd)), mPath(sPath) { }

    // One successful call may give fewer than nMax bytes, as a pipe often does. For a nonzero
    // nMax, only Ok with nRead at 0 means the end. On an error nRead is not set.
    Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        for (;;) {
            const ssize_t n = ::read(mFd.get(), p, nMax);
            if (n >= 0) {
                nRead = static_cast<size_t>(n);
                return Status::Ok();
            }
            // EINTR means a signal came before any byte was taken, so asking again loses nothing.
            if (errno != EINTR)
                return Status::FromErrno(errno, "read", mPath);
        }
    }

    // The size of the whole file at this moment, not what is left to read; -1 for a pipe, a
    // terminal or a failed fstat.
    int64_t Length() override
    {
        struct stat st
        {
        };
        if (::fstat(mFd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
        return static_cast<int64_t>(st.st_size);
    }

    bool SeekTo(int64_t nOffset) override
    {
        return Length() >= 0
            && ::lseek(mFd.get(), static_cast<off_t>(nOffset), SEEK_SET) == nOffset;
    }

private:
    OwnedFd mFd;
    std::string mPath;
};

} // namespace

// The duplicate shares its offset with descriptor 0, so reading here also moves standard input
// forward.
std::unique_ptr<SequentialFile> StandardInput()
{
    // A descriptor of its own, so that the file closes it and leaves standard input open.
    return std::make_unique<DescriptorFile>(OwnedFd(::fcntl(0, F_DUPFD_CLOEXEC, 0)), "-");
}

Status PosixFileSystem::OpenSequential(const std::string& sPath,
                                       std::unique_ptr<SequentialFile>& file)
{
    // Without O_NONBLOCK, opening a named pipe waits for its writer. A folder opens too, and fails
    // only at the first Read.
    OwnedFd fd(::open(sPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Status::FromErrno(errno, "open", sPath);
    file = std::make_unique<DescriptorFile>(std::move(fd), sPath);
    return Status::Ok();
}

Status PosixFileSystem::OpenReplacement(const std::string& sPath,
                                        std::unique_ptr<ReplacedFile>& file)
{
    // "out/log.txt" gives "log.txt", and a path with no slash is the name itself. "out/" gives an
    // empty name, which is refused below.
    const size_t slash = sPath.rfind('/');
    const std::string sName = sPath.substr(slash == std::string::npos ? 0 : slash + 1);
    if (sName.empty() || sName == "." || sName == "..")
        return Status::Error("write", sPath, "Is a directory");
    // O_PATH needs no read permission on the folder. The descriptor closes when this function
    // returns, so Begin must not keep its bare number.
    OwnedFd dir(::open(text::DirectoryOf(sPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return Status::FromErrno(errno, "create", sPath);
    auto replacement = std::make_unique<FileReplacement>();
    if (Status st = replacement->Begin(dir.get(), sName, sPath); !st.ok())
        return st;
    file = std::move(replacement);
    return Status::Ok();
}

Status PosixFileSystem::OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output)
{
    auto file = std::make_unique<OutputFile>();
    if (Status st = file->Open(sPath); !st.ok())
        return st;
    output = std::move(file);
    return Status::Ok();
}

Status PosixFileSystem::OpenOutputFolder(const std::string& sRoot,
                                         std::unique_ptr<OutputFolder>& folder)
{
    auto tree = std::make_unique<OutputTree>(*this);
    if (Status st = tree->Open(sRoot); !st.ok())
        return st;
    // Handed over only once opened: after a failure the caller's pointer is as it was.
    folder = std::move(tree);
    return Status::Ok();
}

Status PosixFileSystem::OpenSpillFile(std::unique_ptr<SpillFile>& file)
{
    auto scratch = std::make_unique<ScratchFile>();
    if (Status st = scratch->Open(); !st.ok())
        return st;
    file = std::move(scratch);
    return Status::Ok();
}

} // namespace platform
