#include "cli/ArchiveStretches.h"

#include "cli/PagesInOrder.h"
#include "cli/RecordRun.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "warc/ArchiveReader.h"
#include "warc/GzipStream.h"
#include "warc/MemberStretches.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A stretch is about a quarter of one worker's share of the file, within these bounds: enough
// stretches that the workers stay busy to the end, few enough that looking for their starts
// costs little; the largest bounds what one stretch's outputs hold.
constexpr int64_t kMinStretch = int64_t(1) << 20;
constexpr int64_t kMaxStretch = int64_t(16) << 20;
constexpr int64_t kStretchesPerWorker = 4;
// A worker whose stretch's outputs pass this many bytes stops there; the rest of the stretch is
// read in order.
constexpr size_t kStretchOutputBytes = size_t(32) << 20;

struct StretchResult
{
    std::vector<PageOutput> pages;
    size_t nBytes = 0; // the pages' memory
    size_t nOther = 0;
    int64_t nGoodEnd = 0; // where the last member that chains from the start ends
    bool bWhole = false; // the members chain to the next stretch's start
};

// The records of [nStart, nEnd) run as far as their members chain from nStart.
StretchResult RunStretch(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                         int64_t nStart, int64_t nEnd)
{
    StretchResult result;
    result.nGoodEnd = nStart;
    std::unique_ptr<platform::SequentialFile> file;
    if (!files.OpenSequential(job.sPath, file).ok() || !file->SeekTo(nStart))
        return result;
    warc::StretchFile stretch(*file, nStart, nEnd);
    warc::ArchiveReader reader(stretch, nStart);
    warc::ArchiveRecord record;
    warc::ArchiveProblem problem;
    platform::Status status;
    for (;;) {
        const warc::ArchiveReader::Result read = reader.Read(record, problem, status);
        if (read == warc::ArchiveReader::Result::End) {
            result.bWhole = result.nGoodEnd == nEnd;
            return result;
        }
        if (read != warc::ArchiveReader::Result::Record || record.nOffset != result.nGoodEnd
            || record.nMemberEnd <= record.nOffset || result.nBytes > kStretchOutputBytes)
            return result;
        if (record.header.sType == "response") {
            RecordOutput output = RunRecord(record, job.sPath, run);
            if (output.bPage) {
                result.nBytes += sizeof(PageOutput) + BytesOf(output.page);
                result.pages.push_back(std::move(output.page));
            } else {
                ++result.nOther;
            }
        } else {
            ++result.nOther;
        }
        result.nGoodEnd = record.nMemberEnd;
    }
}

// The calling thread's part: the stretches' outputs taken in order, and the archive read in
// order where a stretch did not chain.
class StretchTaker
{
public:
    StretchTaker(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                 const std::vector<int64_t>& starts, PagesInOrder& taken, StretchCounts& counts)
        : mJob(job), mFiles(files), mRun(run), mStarts(starts), mTaken(taken), mCounts(counts)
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
        warc::ArchiveReader reader(*file, nFrom);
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
    StretchTaker taker(job, files, run, starts, taken, counts);
    RunInOrder<StretchResult>(
        nStretches, nWorkers, kWaitingBytes,
        [&](size_t k, unsigned) { return RunStretch(job, files, run, starts[k], starts[k + 1]); },
        [&](size_t k, StretchResult&& result) { taker.TakeStretch(k, std::move(result)); },
        [](const StretchResult& result) { return result.nBytes; });
    return true;
}
