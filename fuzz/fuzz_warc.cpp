// The WARC reader on any bytes: read as an archive (plain, or gzip members when the bytes begin
// with one), in pieces of a size the input's first byte chooses, every record's page decoded.
// Checks that nothing reads past the buffers (AddressSanitizer), that the reader ends, that each
// record lies inside the bounds, that its offset never goes back, and that the bytes the reader
// holds stay bounded.

#include "fuzz/FuzzCheck.h"
#include "warc/ArchiveReader.h"
#include "warc/RecordPage.h"
#include "warc/ResponseBody.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class PieceFile final : public platform::SequentialFile
{
public:
    PieceFile(const uint8_t* p, size_t n, size_t nPiece) : mData(p), mSize(n), mPiece(nPiece) { }
    platform::Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        nRead = std::min({ nMax, mPiece, mSize - mPos });
        std::memcpy(p, mData + mPos, nRead);
        mPos += nRead;
        return platform::Status::Ok();
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPiece;
    size_t mPos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t nPiece = 1 + data[0] % 64;
    PieceFile file(data + 1, size - 1, nPiece);
    warc::ArchiveReader reader(file);
    warc::ArchiveRecord record;
    warc::ArchiveProblem problem;
    platform::Status status;
    std::string sPayload, sWhy;
    int64_t nLastOffset = -1;
    // Every read gives a record or a problem of at least one byte, or ends.
    for (size_t nReads = 0;; ++nReads) {
        FUZZ_CHECK(nReads <= size + 2, "more reads (%zu) than bytes", nReads);
        const warc::ArchiveReader::Result r = reader.Read(record, problem, status);
        if (r == warc::ArchiveReader::Result::End || r == warc::ArchiveReader::Result::Failed)
            break;
        const int64_t nOffset
            = r == warc::ArchiveReader::Result::Record ? record.nOffset : problem.nOffset;
        FUZZ_CHECK(nOffset >= 0 && nOffset <= static_cast<int64_t>(size), "offset %lld",
                   static_cast<long long>(nOffset));
        if (r != warc::ArchiveReader::Result::Record)
            continue;
        FUZZ_CHECK(nOffset >= nLastOffset, "offset %lld after %lld",
                   static_cast<long long>(nOffset), static_cast<long long>(nLastOffset));
        nLastOffset = nOffset;
        FUZZ_CHECK(static_cast<int64_t>(record.block.size()) <= warc::kMaxRecordBytes,
                   "block of %zu bytes", record.block.size());
        if (warc::PageOfRecord(record, sPayload, sWhy) == warc::RecordKind::Page)
            FUZZ_CHECK(static_cast<int64_t>(sPayload.size()) <= warc::kMaxBodyBytes,
                       "payload of %zu bytes", sPayload.size());
    }
    return 0;
}
