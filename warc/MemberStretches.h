#pragma once
// A .warc.gz of many gzip members cut into stretches that several readers inflate at once: a
// stretch begins at a place where a gzip member begins whose inflated bytes begin as a WARC
// record does. Such a place is only a candidate (the magic may stand inside another member's
// bytes by chance, or in a payload stored uncompressed): whoever reads the stretches in turn
// trusts one only once the member before it was read to its end exactly there.

#include "platform/SequentialFiles.h"

#include <cstdint>
#include <vector>

namespace warc {

// The first place in [nFrom, nLimit) where such a member begins (its first bytes may lie
// after nLimit), or -1: none, or the file could not be read there. The file is read from
// nFrom on (it must have a Length); at most nLimit - nFrom bytes plus a few KiB.
int64_t FindMemberStart(platform::SequentialFile& file, int64_t nFrom, int64_t nLimit);

// Where the stretches of a file of nLength bytes begin: 0, then one place about every
// nStretch bytes where a member begins (found within kProbeBytes of there; a place with none
// lets the stretch before it run on), in increasing order.
inline constexpr int64_t kProbeBytes = int64_t(256) << 10;
std::vector<int64_t> StretchStarts(platform::SequentialFile& file, int64_t nLength,
                                   int64_t nStretch);

// The bytes of a file from where it stands to nEnd, then its end: a stretch read as a file of
// its own.
class StretchFile final : public platform::SequentialFile
{
public:
    StretchFile(platform::SequentialFile& file, int64_t nStart, int64_t nEnd)
        : mFile(file), mLeft(nEnd - nStart)
    { }

    platform::Status Read(char* p, size_t nMax, size_t& nRead) override;

private:
    platform::SequentialFile& mFile;
    int64_t mLeft;
};

} // namespace warc
