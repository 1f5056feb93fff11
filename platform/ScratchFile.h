#pragma once
// The real disk's SpillFile (SpillFiles.h): a file of the process's own for data that does not
// fit into memory (sorted runs of a large inventory). It is made below $TMPDIR, else /tmp, as a
// file without a name where the file system has them (O_TMPFILE), so that no name of it is ever
// seen; elsewhere in a fresh folder of the user's alone (made with mode 0700 and checked to be a
// real folder of the user's), where it loses its name at once and the folder is removed. So
// nothing of it remains however the process ends, by an error, a signal or a kill, but for an
// empty folder on a file system without unnamed files when the kill comes within those few calls.
#include "platform/SpillFiles.h"
#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class ScratchFile final : public SpillFile
{
public:
    ScratchFile() = default;
    ~ScratchFile() override;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&& other) noexcept;

    Status Open();
    // Appends the bytes at the end.
    Status Append(std::string_view sBytes) override;
    // Reads up to nMax bytes from nOffset into p; nRead is 0 at the end.
    Status ReadAt(int64_t nOffset, char* p, size_t nMax, size_t& nRead) const override;
    int64_t Size() const override { return mSize; }

private:
    int mFd = -1;
    int64_t mSize = 0;
};

} // namespace platform
