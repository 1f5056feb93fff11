#include "warc/ArchiveReader.h"

#include <algorithm>
#include <cstring>

namespace warc {

namespace {

constexpr size_t kReadBytes = size_t(1) << 20; // read from the file at a time
constexpr size_t kInflateRoom = size_t(256) << 10; // the least room given to the inflater
constexpr std::string_view kVersion = "WARC/1.";

} // namespace

ArchiveReader::ArchiveReader(platform::SequentialFile& file, int64_t nStart, bool bGzip)
    : mFile(&file), mKnownGzip(bGzip), mInBase(nStart), mOutBase(nStart)
{ }

void ArchiveReader::Restart(platform::SequentialFile& file, int64_t nStart, bool bGzip)
{
    mFile = &file;
    mKnownGzip = bGzip;
    mStatus = platform::Status::Ok();
    mStarted = mGzip = mInputEnd = false;
    mInPos = mInEnd = 0;
    mInBase = nStart;
    mOutPos = mOutEnd = 0;
    mOutBase = nStart;
    mStream.Restart();
    mInMember = false;
    mMembers.clear();
    mSearching = mCorrupt = false;
    mNoEndBefore = 0;
}

bool ArchiveReader::ReadInput()
{
    if (mInputEnd)
        return false;
    // What was inflated goes; what is left moves to the front. The member being inflated is
    // kept from its start while it is small, so that reading can go on there when the record
    // before it proves damaged.
    constexpr size_t kKeepBytes = size_t(8) << 20;
    size_t nDrop = mInPos;
    if (!mMembers.empty()) {
        const int64_t nStart = mMembers.back().nFile - mInBase;
        if (nStart >= 0 && static_cast<size_t>(nStart) < mInPos
            && mInPos - static_cast<size_t>(nStart) < kKeepBytes)
            nDrop = static_cast<size_t>(nStart);
    }
    // The inflater may give back a few bytes it read ahead: they stay.
    nDrop = nDrop > GzipStream::kReadAhead ? nDrop - GzipStream::kReadAhead : 0;
    if (nDrop > 0) {
        std::memmove(mIn.data(), mIn.data() + nDrop, mInEnd - nDrop);
        mInEnd -= nDrop;
        mInBase += static_cast<int64_t>(nDrop);
        mInPos -= nDrop;
    }
    // The buffer grows only when what is kept fills it: its memory is used again.
    if (mIn.size() < mInEnd + kReadBytes)
        mIn.resize(mInEnd + kReadBytes);
    size_t nRead = 0;
    mStatus = mFile->Read(mIn.data() + mInEnd, mIn.size() - mInEnd, nRead);
    mInEnd += nRead;
    if (!mStatus.ok() || nRead == 0) {
        mInputEnd = true;
        return false;
    }
    return true;
}

void ArchiveReader::MakeRoom(size_t nWanted)
{
    if (mOutPos > 0 && (mOutPos >= mOut.size() / 2 || mOut.size() - mOutEnd < nWanted)) {
        std::memmove(mOut.data(), mOut.data() + mOutPos, mOutEnd - mOutPos);
        mOutEnd -= mOutPos;
        mOutBase += static_cast<int64_t>(mOutPos);
        mOutPos = 0;
    }
    if (mOut.size() - mOutEnd < nWanted)
        mOut.resize(std::max(mOutEnd + nWanted, mOut.size() + mOut.size() / 2));
}

ArchiveReader::Fill ArchiveReader::FillOutput(size_t nWanted)
{
    return mGzip ? FillGzip(nWanted) : FillPlain(nWanted);
}

ArchiveReader::Fill ArchiveReader::FillPlain(size_t nWanted)
{
    while (mOutEnd - mOutPos < nWanted) {
        MakeRoom(std::max(kReadBytes, nWanted - (mOutEnd - mOutPos)));
        // The plain file is read straight into the output (the input buffer stays empty).
        size_t nRead = 0;
        if (!mInputEnd) {
            mStatus = mFile->Read(mOut.data() + mOutEnd, mOut.size() - mOutEnd, nRead);
            if (!mStatus.ok())
                return Fill::Failed;
        }
        if (nRead == 0) {
            mInputEnd = true;
            return mOutEnd == mOutPos ? Fill::End : Fill::Truncated;
        }
        mOutEnd += nRead;
    }
    return Fill::Ok;
}

ArchiveReader::Fill ArchiveReader::FillGzip(size_t nWanted)
{
    while (mOutEnd - mOutPos < nWanted) {
        if (mCorrupt)
            return Fill::Corrupt;
        if (mInPos == mInEnd && !ReadInput()) {
            if (!mStatus.ok())
                return Fill::Failed;
            return mInMember ? Fill::Truncated : mOutEnd == mOutPos ? Fill::End : Fill::Truncated;
        }
        if (!mInMember) {
            mStream.Restart();
            mInMember = true;
            mMembers.push_back({ mOutBase + static_cast<int64_t>(mOutEnd),
                                 mInBase + static_cast<int64_t>(mInPos) });
        }
        MakeRoom(std::max(kInflateRoom, nWanted - (mOutEnd - mOutPos)));
        std::string_view in(mIn.data() + mInPos, mInEnd - mInPos);
        size_t nWritten = 0;
        const GzipStream::Step step
            = mStream.Inflate(in, mOut.data() + mOutEnd, mOut.size() - mOutEnd, nWritten);
        mInPos = static_cast<size_t>(std::max<ptrdiff_t>(0, in.data() - mIn.data()));
        mOutEnd += nWritten;
        if (step == GzipStream::Step::Corrupt || step == GzipStream::Step::Unavailable) {
            mCorrupt = true;
            return Fill::Corrupt;
        }
        if (step == GzipStream::Step::MemberEnd) {
            mInMember = false;
            mMembers.back().nOutEnd = mOutBase + static_cast<int64_t>(mOutEnd);
            mMembers.back().nFileEnd = mInBase + static_cast<int64_t>(mInPos);
        }
    }
    return Fill::Ok;
}

// A record that ends where its member's data ends: the trailer is read too, so that the
// member's length in the file is known.
void ArchiveReader::FinishMemberIfAt(int64_t nAbsEnd)
{
    if (!mGzip || !mInMember || mMembers.empty()
        || mOutBase + static_cast<int64_t>(mOutEnd) != nAbsEnd)
        return;
    for (int nTries = 0; mInMember && nTries < 4; ++nTries) {
        if (mInPos == mInEnd && !ReadInput())
            return;
        MakeRoom(kInflateRoom);
        std::string_view in(mIn.data() + mInPos, mInEnd - mInPos);
        size_t nWritten = 0;
        const GzipStream::Step step
            = mStream.Inflate(in, mOut.data() + mOutEnd, mOut.size() - mOutEnd, nWritten);
        mInPos = static_cast<size_t>(std::max<ptrdiff_t>(0, in.data() - mIn.data()));
        mOutEnd += nWritten;
        if (step == GzipStream::Step::Corrupt || step == GzipStream::Step::Unavailable) {
            mCorrupt = true; // the next Read sees it
            return;
        }
        if (nWritten > 0)
            return; // more of the member: a member that holds several records
        if (step == GzipStream::Step::MemberEnd) {
            mInMember = false;
            mMembers.back().nOutEnd = mOutBase + static_cast<int64_t>(mOutEnd);
            mMembers.back().nFileEnd = mInBase + static_cast<int64_t>(mInPos);
        }
    }
}

// HeaderLength, without searching again the bytes where no header's end was found before: a
// run of version lines with no end costs one search, not one per line.
size_t ArchiveReader::HeaderEnd(std::string_view out)
{
    if (!MayBeginRecord(out))
        return std::string_view::npos;
    const int64_t nAbs = OutputAbsolute();
    size_t nFrom = 0;
    if (mNoEndBefore - 3 > nAbs)
        nFrom = std::min(out.size(), static_cast<size_t>(mNoEndBefore - 3 - nAbs));
    const size_t nEnd = out.find("\r\n\r\n", nFrom);
    if (nEnd == std::string_view::npos) {
        mNoEndBefore = std::max(mNoEndBefore, nAbs + static_cast<int64_t>(out.size()));
        return 0;
    }
    return nEnd + 4;
}

int64_t ArchiveReader::MemberOf(int64_t nAbs) const
{
    for (size_t i = mMembers.size(); i-- > 0;)
        if (mMembers[i].nOut <= nAbs)
            return mMembers[i].nFile;
    return 0;
}

// After damage in a gzip file: the inflated bytes go, and reading goes on at the next place
// where a gzip member could begin, after the bytes already taken.
void ArchiveReader::SkipToNextMember()
{
    // A member begun after the damaged bytes, still in the buffer, is where reading goes on;
    // else the search begins after the bytes taken. A member that failed at its first byte
    // would be found again there: the search begins one byte later.
    const int64_t nAbs = OutputAbsolute();
    size_t nFrom = mInPos;
    for (const Member& m : mMembers)
        if (m.nOut > nAbs && m.nFile >= mInBase && !(mCorrupt && &m == &mMembers.back())) {
            nFrom = static_cast<size_t>(m.nFile - mInBase);
            break;
        }
    // Only the first failure after a record looks again inside the failed member: while the
    // reader searches, it goes on from where inflating stopped, so that no byte is inflated
    // again and again.
    if (mCorrupt && !mSearching && !mMembers.empty() && mMembers.back().nFile >= mInBase
        && nFrom == mInPos)
        nFrom = static_cast<size_t>(mMembers.back().nFile - mInBase) + 1;
    mOutBase += static_cast<int64_t>(mOutEnd);
    mOutPos = mOutEnd = 0;
    mMembers.clear();
    mInMember = false;
    mCorrupt = false;
    mSearching = true;
    for (;;) {
        std::string_view in(mIn.data() + nFrom, mInEnd - nFrom);
        size_t nAt = in.find('\x1f');
        while (nAt != std::string_view::npos && nAt + 3 <= in.size()
               && !LooksLikeGzip(in.substr(nAt)))
            nAt = in.find('\x1f', nAt + 1);
        if (nAt != std::string_view::npos && nAt + 3 <= in.size()) {
            mInPos = nFrom + nAt;
            return;
        }
        // Keep the last two bytes: a magic may begin in them.
        const size_t nKeep = std::min<size_t>(2, in.size());
        mInPos = mInEnd - nKeep;
        if (!ReadInput()) {
            mInPos = mInEnd;
            return;
        }
        nFrom = mInPos;
    }
}

// After damage in a plain file: reading goes on at the next version line.
void ArchiveReader::SkipPlainToNextRecord()
{
    mSearching = true;
    if (mOutEnd > mOutPos)
        ++mOutPos;
    for (;;) {
        std::string_view out(mOut.data() + mOutPos, mOutEnd - mOutPos);
        const size_t nAt = out.find(kVersion);
        if (nAt != std::string_view::npos) {
            mOutPos += nAt;
            return;
        }
        mOutPos = mOutEnd - std::min(out.size(), kVersion.size() - 1);
        if (FillPlain(mOutEnd - mOutPos + 1) != Fill::Ok) {
            mOutPos = mOutEnd;
            return;
        }
    }
}

// What is wrong with the member that could not be inflated: its bytes, or the library that
// inflates it, which could not be loaded.
std::string ArchiveReader::CorruptWhy() const
{
    if (!mStream.Unavailable().empty())
        return "gzip-Block nicht entpackt: " + mStream.Unavailable();
    return "gzip-Block beschädigt";
}

ArchiveReader::Result ArchiveReader::Damaged(int64_t nOffset, std::string sWhat,
                                             ArchiveProblem& problem)
{
    if (mGzip && !mStream.Unavailable().empty()) {
        // No member can be inflated: the archive is named once, and its reading ends.
        mUnreadable = true;
        problem.nOffset = nOffset;
        problem.sWhat = std::move(sWhat);
        return Result::Problem;
    }
    const bool bNamed = !mSearching;
    if (mGzip)
        SkipToNextMember();
    else
        SkipPlainToNextRecord();
    if (!bNamed)
        return Result::End; // the caller reads on
    problem.nOffset = nOffset;
    problem.sWhat = std::move(sWhat);
    return Result::Problem;
}

ArchiveReader::Result ArchiveReader::Read(ArchiveRecord& record, ArchiveProblem& problem,
                                          platform::Status& status)
{
    if (!mStarted) {
        mStarted = true;
        while (mInEnd < 3 && ReadInput()) { }
        if (!mStatus.ok()) {
            status = mStatus;
            return Result::Failed;
        }
        mGzip = mKnownGzip || LooksLikeGzip(std::string_view(mIn.data(), mInEnd));
        if (!mGzip) {
            // The plain file's first bytes are its first output.
            mOut.swap(mIn);
            mOutEnd = mInEnd;
            mIn.clear();
            mInEnd = 0;
        }
    }
    if (mUnreadable)
        return Result::End;
    for (;;) {
        // The members wholly before this record are let go.
        const int64_t nAbs = OutputAbsolute();
        while (mMembers.size() > 1 && mMembers[1].nOut <= nAbs)
            mMembers.erase(mMembers.begin());
        // The record's offset in the file: a member's start is known once its first byte is
        // inflated, so one byte is inflated first.
        Fill fill = FillOutput(1);
        const int64_t nRecord = mGzip
            ? (mMembers.empty() ? mInBase + static_cast<int64_t>(mInPos) : MemberOf(nAbs))
            : nAbs;
        const int64_t nNow = mGzip ? MemberOf(nAbs) : nAbs;
        // The header, up to its empty line.
        size_t nHeader = 0;
        for (size_t nWant = 512; fill == Fill::Ok;) {
            const std::string_view out(mOut.data() + mOutPos, mOutEnd - mOutPos);
            nHeader = HeaderEnd(out.substr(0, static_cast<size_t>(kMaxHeaderBytes)));
            if (nHeader != 0 || out.size() >= static_cast<size_t>(kMaxHeaderBytes))
                break;
            nWant = std::min<size_t>(std::max(nWant, out.size()) * 2, kMaxHeaderBytes);
            fill = FillOutput(nWant);
            if (fill != Fill::Ok && mOutEnd > mOutPos) {
                // The end came: what there is decides.
                const std::string_view rest(mOut.data() + mOutPos, mOutEnd - mOutPos);
                nHeader = HeaderEnd(rest);
                if (nHeader == std::string_view::npos)
                    break;
                if (nHeader != 0 && fill != Fill::Failed)
                    fill = Fill::Ok; // the damage or end after it is met by the next record
            }
        }
        if (fill == Fill::Failed) {
            status = mStatus;
            return Result::Failed;
        }
        if (fill == Fill::End && mOutEnd == mOutPos)
            return Result::End;
        if (fill == Fill::Corrupt) {
            if (Result r = Damaged(nNow, CorruptWhy(), problem); r == Result::Problem)
                return r;
            continue;
        }
        if (nHeader == std::string_view::npos) {
            if (Result r = Damaged(nRecord, "kein WARC-Satz", problem); r == Result::Problem)
                return r;
            continue;
        }
        if (nHeader == 0) {
            const bool bLong = mOutEnd - mOutPos >= static_cast<size_t>(kMaxHeaderBytes);
            if (!bLong) {
                if (mSearching)
                    return Result::End;
                mOutPos = mOutEnd;
                problem = { nRecord, "WARC-Satz abgeschnitten" };
                mSearching = true;
                return Result::Problem;
            }
            if (Result r = Damaged(nRecord, "WARC-Kopf länger als 1 MiB", problem);
                r == Result::Problem)
                return r;
            continue;
        }
        const std::optional<RecordHeader> header
            = ParseHeader(std::string_view(mOut.data() + mOutPos, nHeader));
        if (!header) {
            // In a plain file, the search goes on after the header (from its last byte).
            if (!mGzip)
                mOutPos += nHeader - 1;
            if (Result r = Damaged(nRecord, "WARC-Kopf ohne gültige Content-Length", problem);
                r == Result::Problem)
                return r;
            continue;
        }
        const int64_t nBlock = header->nContentLength;
        if (nBlock > kMaxRecordBytes - static_cast<int64_t>(nHeader)) {
            if (!mGzip) {
                // A plain file's large record is passed over by its length.
                mSearching = false;
                int64_t nSkip = static_cast<int64_t>(nHeader) + nBlock;
                while (nSkip > 0) {
                    if (mOutEnd == mOutPos && FillPlain(1) != Fill::Ok)
                        break;
                    const size_t nTake
                        = static_cast<size_t>(std::min<int64_t>(nSkip, mOutEnd - mOutPos));
                    mOutPos += nTake;
                    nSkip -= static_cast<int64_t>(nTake);
                }
                if (FillPlain(4) == Fill::Ok || mOutEnd - mOutPos >= 2) {
                    const std::string_view after(mOut.data() + mOutPos,
                                                 std::min<size_t>(4, mOutEnd - mOutPos));
                    mOutPos += after.substr(0, 4) == "\r\n\r\n" ? 4
                        : after.substr(0, 2) == "\r\n"          ? 2
                                                                : 0;
                }
                problem = { nRecord, "WARC-Satz größer als 64 MiB, übergangen" };
                return Result::Problem;
            }
            if (Result r = Damaged(nRecord, "WARC-Satz größer als 64 MiB, übergangen", problem);
                r == Result::Problem)
                return r;
            continue;
        }
        // The block and the two line ends after it (missing ones are forgiven at the end).
        const size_t nRecordBytes = nHeader + static_cast<size_t>(nBlock);
        fill = FillOutput(nRecordBytes);
        if (fill == Fill::Failed) {
            status = mStatus;
            return Result::Failed;
        }
        if (fill == Fill::Corrupt) {
            if (Result r = Damaged(nRecord, CorruptWhy(), problem); r == Result::Problem)
                return r;
            continue;
        }
        if (mOutEnd - mOutPos < nRecordBytes) {
            mOutPos = mOutEnd;
            problem = { nRecord, "WARC-Satz abgeschnitten" };
            mSearching = true;
            return Result::Problem;
        }
        // The line ends after the block, when they are there: within the record's member.
        if (!mGzip || mInMember)
            FillOutput(nRecordBytes + 4);
        mSearching = false;
        record.header = std::move(*header);
        record.nOffset = nRecord;
        record.block
            = std::string_view(mOut.data() + mOutPos + nHeader, static_cast<size_t>(nBlock));
        const int64_t nStart = OutputAbsolute();
        size_t nEnd = nRecordBytes;
        const std::string_view after(mOut.data() + mOutPos + nRecordBytes,
                                     std::min<size_t>(4, mOutEnd - mOutPos - nRecordBytes));
        for (std::string_view sEnd : { std::string_view("\r\n\r\n"), std::string_view("\r\n") })
            if (after.substr(0, sEnd.size()) == sEnd) {
                nEnd += sEnd.size();
                break;
            }
        const int64_t nAbsEnd = nStart + static_cast<int64_t>(nEnd);
        record.nLength = static_cast<int64_t>(nEnd);
        record.nMemberEnd = -1;
        if (mGzip) {
            FinishMemberIfAt(nAbsEnd);
            // A member that holds this record alone: its length in the file. A member that
            // ends with this record: where it ends.
            for (const Member& m : mMembers) {
                if (m.nOutEnd != nAbsEnd)
                    continue;
                record.nMemberEnd = m.nFileEnd;
                if (m.nOut == nStart)
                    record.nLength = m.nFileEnd - m.nFile;
            }
            // The block is read from the buffer, which FinishMemberIfAt may have moved.
            record.block
                = std::string_view(mOut.data() + mOutPos + nHeader, static_cast<size_t>(nBlock));
        }
        mOutPos += nEnd;
        return Result::Record;
    }
}

} // namespace warc
