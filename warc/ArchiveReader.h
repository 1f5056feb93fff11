#pragma once
// The records of a WARC file, read from its start to its end: a plain file, or gzip members
// (one per record, as archives are written, or one for the whole file). Which of the two is
// known by the first bytes. The reader holds one record at a time, in a buffer it uses again,
// and never more than kMaxRecordBytes of it: a larger record, a header past kMaxHeaderBytes, a
// gzip member that is damaged or cut short, bytes that are no record, are each named as a
// problem with their offset in the file, and the reader goes on at the next gzip member or, in a
// plain file, at the next record's version line. A gzip file whose members cannot be inflated
// because ISA-L's library is missing is named once, at its first member, and its reading ends.

#include "platform/SequentialFiles.h"
#include "platform/Status.h"
#include "warc/GzipStream.h"
#include "warc/RecordHeader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace warc {

// The most a record (its header and block) may take; a record's gzip member inflating past it
// is refused, so that a small member cannot take much memory or time.
inline constexpr int64_t kMaxRecordBytes = int64_t(64) << 20;
// The most a record's header may take.
inline constexpr int64_t kMaxHeaderBytes = int64_t(1) << 20;

struct ArchiveRecord
{
    RecordHeader header;
    int64_t nOffset = 0; // in the file: where the gzip member it begins in starts, or the record
    int64_t nLength = 0; // in the file: the member's bytes, when it holds the record alone;
                         // else the record's own bytes
    std::string_view block; // the block after the header; valid until the next Read
    // In a gzip file, when the record is the last of its member (its member's trailer follows
    // its bytes): where the member ends in the file, which is where the next member begins;
    // else -1.
    int64_t nMemberEnd = -1;
};

struct ArchiveProblem
{
    int64_t nOffset = 0; // in the file
    std::string sWhat; // in German, as the command's messages are
};

class ArchiveReader
{
public:
    // nStart: the offset in the file of the first byte file gives (a reader that begins at a
    // member's start in the middle of a file names the offsets of the whole file); bGzip: the
    // file is known to be gzip members (a reader begun in the middle of one, where damage or
    // bytes that are no member may come first), else its first bytes say.
    explicit ArchiveReader(platform::SequentialFile& file, int64_t nStart = 0, bool bGzip = false);

    // Reads file from nStart on as a new reader would, with the memory of the buffers it has:
    // a reader used for stretch after stretch touches no fresh pages.
    void Restart(platform::SequentialFile& file, int64_t nStart, bool bGzip);

    enum class Result { Record, Problem, End, Failed };
    // The next record, or the next problem (the reader goes on after it), or the end; Failed
    // with status when the file could not be read.
    Result Read(ArchiveRecord& record, ArchiveProblem& problem, platform::Status& status);

    bool IsGzip() const { return mGzip; }

private:
    enum class Fill { Ok, End, Truncated, Corrupt, Failed };
    Fill FillOutput(size_t nWanted);
    Fill FillPlain(size_t nWanted);
    Fill FillGzip(size_t nWanted);
    bool ReadInput(); // false at the end or on a failure (mStatus)
    void MakeRoom(size_t nWanted);
    void FinishMemberIfAt(int64_t nAbsEnd);
    void SkipToNextMember();
    void SkipPlainToNextRecord();
    Result Damaged(int64_t nOffset, std::string sWhat, ArchiveProblem& problem);
    std::string CorruptWhy() const;
    int64_t MemberOf(int64_t nAbs) const;
    size_t HeaderEnd(std::string_view out);
    int64_t OutputAbsolute() const { return mOutBase + static_cast<int64_t>(mOutPos); }

    platform::SequentialFile* mFile;
    platform::Status mStatus;
    bool mStarted = false;
    bool mGzip = false;
    bool mKnownGzip = false;
    bool mInputEnd = false;
    // The compressed bytes read but not yet inflated, mIn[mInPos, mInEnd); mInBase: the offset
    // in the file of mIn[0].
    std::vector<char> mIn;
    size_t mInPos = 0;
    size_t mInEnd = 0;
    int64_t mInBase = 0;
    // The inflated bytes (or the plain file's) not yet taken, mOut[mOutPos, mOutEnd); mOutBase:
    // the place of mOut[0] in the stream of all bytes inflated.
    std::vector<char> mOut;
    size_t mOutPos = 0;
    size_t mOutEnd = 0;
    int64_t mOutBase = 0;
    GzipStream mStream;
    bool mInMember = false;
    // The members begun, by where their bytes begin in the inflated stream and in the file;
    // those before the record being read are let go.
    struct Member
    {
        int64_t nOut;
        int64_t nFile;
        int64_t nOutEnd = -1; // once its trailer is read
        int64_t nFileEnd = -1;
    };
    std::vector<Member> mMembers;
    // Looking for the next record after damage: what fails there is not named again.
    bool mSearching = false;
    bool mCorrupt = false; // the member being inflated is damaged
    bool mUnreadable = false; // no member can be inflated: the library is missing
    // No header's end begins in the inflated stream before this place, less three bytes.
    int64_t mNoEndBefore = 0;
};

} // namespace warc
