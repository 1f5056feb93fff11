#include "cli/ArchiveStretches.h"

#include "cli/PagesInOrder.h"
#include "cli/RecordRun.h"
#include "platform/ContentBlock.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "warc/ArchiveReader.h"
#include "warc/GzipStream.h"
#include "warc/MemberStretches.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A stretch is about a quarter of one worker's share of the file, within these bounds: enough
// stretches that the workers stay busy to the end, few enough that looking for their starts
// costs little; the largest bounds what one stretch's records and outputs hold.
constexpr int64_t kMinStretch = int64_t(1) << 20;
constexpr int64_t kMaxStretch = int64_t(4) << 20;
constexpr int64_t kStretchesPerWorker = 4;
// The records of a stretch are kept, inflated, until its start is known to be a member's start
// reached by the members before it; a stretch whose kept blocks would pass this many bytes
// (some ten times the largest stretch, as pages inflate) waits there until it is known.
constexpr size_t kStretchRecordBytes = size_t(32) << 20;
// A stretch whose outputs pass this many bytes stops there too.
constexpr size_t kStretchOutputBytes = size_t(32) << 20;

struct StretchResult
{
    std::vector<PageOutput> pages;
    size_t nBytes = 0; // the pages' memory
    size_t nOther = 0;
    int64_t nGoodEnd = 0; // where the last member that chains from the start ends
    bool bWhole = false; // the members chain to the next stretch's start
};

// Which stretches begin where the members before them end: the first does; one whose
// predecessor does and whose members chain to its end does; the calling thread decides the
// others as it takes the stretches in order. Pages are run only once their stretch is known to
// begin at a member's start, since running a page adds it to the summary.
class StretchTrust
{
public:
    explicit StretchTrust(size_t nStretches) : mState(nStretches), mRead(nStretches)
    {
        mState[0] = State::Trusted;
    }

    // The members of stretch k were read: they chain to its end, or not.
    void Read(size_t k, bool bWhole)
    {
        std::lock_guard lock(mMutex);
        mRead[k] = bWhole ? Chain::Whole : Chain::Partial;
        Propagate();
    }

    // The calling thread has taken the outputs of all before nNext, and goes on at nNext (which
    // is a stretch's start), or at nothing (bDone).
    void Taken(const std::vector<int64_t>& starts, int64_t nNext, bool bDone)
    {
        std::lock_guard lock(mMutex);
        for (size_t j = 0; j < mState.size(); ++j)
            if (mState[j] == State::Unknown && (bDone || starts[j] <= nNext))
                mState[j] = !bDone && starts[j] == nNext ? State::Trusted : State::Untrusted;
        Propagate();
    }

    // Waits until stretch k is decided; true when it begins at a member's start.
    bool WaitFor(size_t k)
    {
        std::unique_lock lock(mMutex);
        mDecided.wait(lock, [&] { return mState[k] != State::Unknown; });
        return mState[k] == State::Trusted;
    }

private:
    enum class State { Unknown, Trusted, Untrusted };
    enum class Chain { Unread, Whole, Partial };

    void Propagate()
    {
        for (size_t k = 0; k + 1 < mState.size(); ++k)
            if (mState[k] == State::Trusted && mRead[k] == Chain::Whole
                && mState[k + 1] == State::Unknown)
                mState[k + 1] = State::Trusted;
        mDecided.notify_all();
    }

    std::mutex mMutex;
    std::condition_variable mDecided;
    std::vector<State> mState;
    std::vector<Chain> mRead;
};

// A worker's memory, used again from stretch to stretch: its reader, the records of the stretch
// it reads, their blocks one after another in blocks[0, nBlocks) (a block of the file layer, of
// huge pages, touched only as far as it is used).
struct StretchWorker
{
    std::unique_ptr<warc::ArchiveReader> reader;
    std::vector<warc::ArchiveRecord> records;
    std::vector<size_t> blockEnds;
    platform::ContentBlock blocks;
    size_t nBlocks = 0;
};

// A worker's part: the records of [nStart, nEnd) read as far as their members chain from
// nStart, their pages run once the stretch is known to begin at a member's start and their
// member has ended (until then the records wait in the worker's block; a stretch that fills it
// waits there to be known), as far as their outputs stay within their budget.
class StretchRun
{
public:
    StretchRun(const PageJob& job, PageRun& run, StretchWorker& worker)
        : mJob(job), mRun(run), mWorker(worker)
    { }

    StretchResult Run(platform::SequentialFiles& files, StretchTrust& trust, size_t k,
                      int64_t nStart, int64_t nEnd)
    {
        mResult.nGoodEnd = nStart;
        mWorker.records.clear();
        mWorker.blockEnds.clear();
        mWorker.nBlocks = 0;
        if (mWorker.blocks.size() < kStretchRecordBytes)
            mWorker.blocks.Resize(kStretchRecordBytes);
        bool bWhole = false;
        const int64_t nChain = Read(files, trust, k, nStart, nEnd, bWhole);
        trust.Read(k, bWhole);
        if (!mTrusted) {
            mTrusted = trust.WaitFor(k);
            if (!mTrusted)
                return {}; // the calling thread reads these bytes in order
        }
        RunSettled();
        if (!mStopped) {
            mResult.nGoodEnd = nChain;
            mResult.bWhole = bWhole;
        }
        return std::move(mResult);
    }

private:
    // The records read, as far as they chain; returns the end of the last member they end. The
    // records kept of a member that did not end go.
    int64_t Read(platform::SequentialFiles& files, StretchTrust& trust, size_t k, int64_t nStart,
                 int64_t nEnd, bool& bWhole)
    {
        std::unique_ptr<platform::SequentialFile> file;
        if (!files.OpenSequential(mJob.sPath, file).ok() || !file->SeekTo(nStart))
            return nStart;
        warc::StretchFile stretch(*file, nStart, nEnd);
        if (mWorker.reader)
            mWorker.reader->Restart(stretch, nStart, true);
        else
            mWorker.reader = std::make_unique<warc::ArchiveReader>(stretch, nStart, true);
        warc::ArchiveReader& reader = *mWorker.reader;
        warc::ArchiveRecord record;
        warc::ArchiveProblem problem;
        platform::Status status;
        int64_t nChain = nStart;
        bool bOpen = false; // the last record did not end its member
        int64_t nOpen = 0; // that member's start
        while (!mStopped) {
            const warc::ArchiveReader::Result read = reader.Read(record, problem, status);
            if (read == warc::ArchiveReader::Result::End) {
                bWhole = !bOpen && nChain == nEnd;
                break;
            }
            if (read != warc::ArchiveReader::Result::Record
                || record.nOffset != (bOpen ? nOpen : nChain))
                break;
            const bool bResponse = record.header.sType == "response";
            if (bResponse && record.block.size() > kStretchRecordBytes - mWorker.nBlocks) {
                // The block is full: the records wait no longer once the stretch is decided.
                if (!mTrusted)
                    mTrusted = trust.WaitFor(k);
                if (!mTrusted)
                    break;
                RunSettled();
                if (record.block.size() > kStretchRecordBytes - mWorker.nBlocks)
                    break; // a member of records that fill the block: read in order
            }
            // The blocks of responses are kept; of the others, their headers, to be counted.
            if (bResponse) {
                std::memcpy(mWorker.blocks.data() + mWorker.nBlocks, record.block.data(),
                            record.block.size());
                mWorker.nBlocks += record.block.size();
            }
            mWorker.blockEnds.push_back(mWorker.nBlocks);
            record.block = {};
            bOpen = record.nMemberEnd < 0;
            nOpen = record.nOffset;
            if (!bOpen) {
                nChain = record.nMemberEnd;
                mSettled = mWorker.records.size() + 1;
            }
            mWorker.records.push_back(std::move(record));
            if (!bOpen && mTrusted)
                RunSettled();
        }
        mWorker.records.resize(mSettled);
        mWorker.blockEnds.resize(mSettled);
        return nChain;
    }

    // Runs the kept records whose members ended; those of the member still open move to the
    // block's front.
    void RunSettled()
    {
        size_t nFrom = 0;
        for (size_t i = 0; i < mSettled && !mStopped; ++i) {
            warc::ArchiveRecord& record = mWorker.records[i];
            record.block
                = std::string_view(mWorker.blocks.data() + nFrom, mWorker.blockEnds[i] - nFrom);
            nFrom = mWorker.blockEnds[i];
            RunOne(record);
        }
        const size_t nSettledBytes = mSettled ? mWorker.blockEnds[mSettled - 1] : 0;
        std::memmove(mWorker.blocks.data(), mWorker.blocks.data() + nSettledBytes,
                     mWorker.nBlocks - nSettledBytes);
        mWorker.nBlocks -= nSettledBytes;
        mWorker.records.erase(mWorker.records.begin(), mWorker.records.begin() + mSettled);
        mWorker.blockEnds.erase(mWorker.blockEnds.begin(), mWorker.blockEnds.begin() + mSettled);
        for (size_t& nBlockEnd : mWorker.blockEnds)
            nBlockEnd -= nSettledBytes;
        mSettled = 0;
    }

    // A record of the chain, in its turn; past the outputs' budget the stretch stops at the
    // start of its member, and the rest is read in order.
    void RunOne(const warc::ArchiveRecord& record)
    {
        if (mStopped)
            return;
        if (mResult.nBytes > kStretchOutputBytes && record.nOffset != mLastOffset) {
            mResult.nGoodEnd = record.nOffset;
            mStopped = true;
            return;
        }
        mLastOffset = record.nOffset;
        RecordOutput output;
        if (record.header.sType == "response")
            output = RunRecord(record, mJob.sPath, mRun);
        if (output.bPage) {
            mResult.nBytes += sizeof(PageOutput) + BytesOf(output.page);
            mResult.pages.push_back(std::move(output.page));
        } else {
            ++mResult.nOther;
        }
    }

    const PageJob& mJob;
    PageRun& mRun;
    StretchWorker& mWorker;
    StretchResult mResult;
    bool mTrusted = false; // the stretch begins at a member's start: its pages run at once
    bool mStopped = false; // the outputs passed their budget
    size_t mSettled = 0; // the kept records whose members ended, at the front
    int64_t mLastOffset = -1; // the member of the last record run
};

// The calling thread's part: the stretches' outputs taken in order, and the archive read in
// order where a stretch did not chain.
class StretchTaker
{
public:
    StretchTaker(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                 const std::vector<int64_t>& starts, StretchTrust& trust, PagesInOrder& taken,
                 StretchCounts& counts)
        : mJob(job), mFiles(files), mRun(run), mStarts(starts), mTrust(trust), mTaken(taken),
          mCounts(counts)
    { }

    void TakeStretch(size_t k, StretchResult&& result)
    {
        // A stretch already read in order, or one after the archive's end or a failure.
        if (mDone || mStarts[k] < mNext)
            return;
        for (PageOutput& page : result.pages)
            Take(std::move(page));
        mCounts.nOther += result.nOther;
        mNext = result.nGoodEnd;
        if (!result.bWhole)
            ReadOnFrom(result.nGoodEnd);
        mTrust.Taken(mStarts, mNext, mDone);
    }

private:
    void Take(PageOutput&& page)
    {
        ++mCounts.nPages;
        mTaken.Take(std::move(page));
    }

    // Reads in order from nFrom, a member's end reached by records that chained, until a
    // record's member ends where a later stretch begins, or the end.
    void ReadOnFrom(int64_t nFrom)
    {
        std::unique_ptr<platform::SequentialFile> file;
        platform::Status status = mFiles.OpenSequential(mJob.sPath, file);
        if (status.ok() && !file->SeekTo(nFrom))
            status = platform::Status::Error("read", mJob.sPath, "Illegal seek");
        if (!status.ok()) {
            Take(Unreadable(status));
            mDone = true;
            return;
        }
        warc::ArchiveReader reader(*file, nFrom, true);
        warc::ArchiveRecord record;
        warc::ArchiveProblem problem;
        for (;;) {
            switch (reader.Read(record, problem, status)) {
            case warc::ArchiveReader::Result::End:
                mDone = true;
                return;
            case warc::ArchiveReader::Result::Failed:
                Take(Unreadable(status));
                mDone = true;
                return;
            case warc::ArchiveReader::Result::Problem:
                Take(Damage(mJob.sPath, problem.nOffset, problem.sWhat));
                continue;
            case warc::ArchiveReader::Result::Record:
                break;
            }
            if (record.header.sType == "response") {
                RecordOutput output = RunRecord(record, mJob.sPath, mRun);
                if (output.bPage)
                    Take(std::move(output.page));
                else
                    ++mCounts.nOther;
            } else {
                ++mCounts.nOther;
            }
            if (record.nMemberEnd > nFrom
                && std::binary_search(mStarts.begin(), mStarts.end(), record.nMemberEnd)) {
                mNext = record.nMemberEnd;
                return;
            }
        }
    }

    const PageJob& mJob;
    platform::SequentialFiles& mFiles;
    PageRun& mRun;
    const std::vector<int64_t>& mStarts;
    StretchTrust& mTrust;
    PagesInOrder& mTaken;
    StretchCounts& mCounts;
    int64_t mNext = 0; // the outputs before this place in the file are taken
    bool mDone = false; // the archive was read to its end, or could not be read on
};

} // namespace

bool RunArchiveByStretches(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                           unsigned nWorkers, PagesInOrder& taken, StretchCounts& counts)
{
    if (nWorkers < 2)
        return false;
    std::unique_ptr<platform::SequentialFile> file;
    if (!files.OpenSequential(job.sPath, file).ok())
        return false;
    const int64_t nLength = file->Length();
    if (nLength < 2 * kMinStretch)
        return false;
    char head[3];
    size_t nHead = 0;
    while (nHead < sizeof head) {
        size_t nRead = 0;
        if (!file->Read(head + nHead, sizeof head - nHead, nRead).ok() || nRead == 0)
            return false;
        nHead += nRead;
    }
    if (!warc::LooksLikeGzip(std::string_view(head, sizeof head)))
        return false;
    const int64_t nStretch
        = std::clamp(nLength / (kStretchesPerWorker * int64_t(nWorkers)), kMinStretch, kMaxStretch);
    std::vector<int64_t> starts = warc::StretchStarts(*file, nLength, nStretch);
    if (starts.size() < 2)
        return false;
    file.reset();
    const size_t nStretches = starts.size();
    starts.push_back(nLength);
    StretchTrust trust(nStretches);
    StretchTaker taker(job, files, run, starts, trust, taken, counts);
    std::vector<StretchWorker> workers(nWorkers);
    RunInOrder<StretchResult>(
        nStretches, nWorkers, kWaitingBytes,
        [&](size_t k, unsigned w) {
            return StretchRun(job, run, workers[w]).Run(files, trust, k, starts[k], starts[k + 1]);
        },
        [&](size_t k, StretchResult&& result) { taker.TakeStretch(k, std::move(result)); },
        [](const StretchResult& result) { return result.nBytes; });
    return true;
}
