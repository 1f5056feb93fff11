#pragma once
// The real disk's ReplacedFile (OutputFiles.h): a file written whole, piece by piece, in place of
// an old one: the bytes go to a new temporary file beside it, and only Commit renames that over
// the old name. Until then, and whenever a
// step fails, the old file stays exactly as it was; a replacement neither committed nor
// abandoned is abandoned when it goes (its temporary removed).
//
// The new file takes the permission bits of the regular file it replaces (a private 0600 file
// stays private), and its owner and group where this user may give them (root may; another user
// keeps the group when a member of it); a new file gets 0644 less the umask. Temporaries are
// named as TemporaryName.h says, and dead writers' ones are removed first as by ReplaceFile.

#include "platform/OutputFiles.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class FileReplacement final : public ReplacedFile
{
public:
    FileReplacement() = default;
    ~FileReplacement() override;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts replacing sName in the open folder nFolder (any descriptor of it, O_PATH too; the
    // replacement keeps a copy of its own). sShown names the file in messages.
    Status Begin(int nFolder, const std::string& sName, const std::string& sShown);

    // Appends to the temporary; false once a write failed (Commit then says why).
    bool Write(std::string_view sBytes) override;
    bool Flush() override { return mProblem.ok(); }
    // Why a write failed; Ok while none did.
    const Status& Problem() const override { return mProblem; }

    // Flushes the temporary to the disk and renames it over the old name. On failure the
    // temporary is removed and the old file stays; the error names the file and the cause.
    Status Commit() override;

    // Removes the temporary; the old file stays as it was.
    void Abandon() override;

private:
    int mFolder = -1;
    int mFd = -1;
    std::string mName;
    std::string mTemp;
    std::string mShown;
    Status mProblem;
    int64_t mWritten = 0; // bytes written to the temporary
    int64_t mWrittenOut = 0; // of which the disk was asked to write out
};

} // namespace platform
