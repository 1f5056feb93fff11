#pragma once
// Files of the process's own for data that does not fit into memory (the sorted runs of a large
// inventory): appended to, read back at any place, and gone with their owner, leaving nothing
// behind however the process ends. On the real disk a ScratchFile (ScratchFile.h).

#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

class SpillFile
{
public:
    virtual ~SpillFile() = default;

    // Appends the bytes at the end.
    virtual Status Append(std::string_view sBytes) = 0;
    // Reads up to nMax bytes from nOffset into p; nRead is 0 at the end.
    virtual Status ReadAt(int64_t nOffset, char* p, size_t nMax, size_t& nRead) const = 0;
    virtual int64_t Size() const = 0;
};

class SpillFiles
{
public:
    virtual ~SpillFiles() = default;

    // A new, empty spill file; an error when none can be made.
    virtual Status OpenSpillFile(std::unique_ptr<SpillFile>& file) = 0;
};

} // namespace platform
