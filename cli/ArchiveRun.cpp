#include "cli/ArchiveRun.h"

#include "cli/ArchiveStretches.h"
#include "cli/CommandMessage.h"
#include "cli/PageOutput.h"
#include "cli/PageRun.h"
#include "cli/PagesInOrder.h"
#include "cli/RecordRun.h"
#include "platform/ByteSink.h"
#include "platform/PathKinds.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "warc/ArchiveKind.h"
#include "warc/ArchiveReader.h"
#include "warc/RecordPage.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A batch holds this many records, or this many of their bytes, at most; two batches wait for
// the workers while the reader fills the next.
constexpr size_t kBatchRecords = 4096;
constexpr size_t kBatchBytes = size_t(64) << 20;
constexpr size_t kBatchesWaiting = 2;

bool HasPageName(std::string_view sPath)
{
    for (std::string_view sEnd : { ".html", ".htm", ".xhtml" }) {
        if (sPath.size() < sEnd.size())
            continue;
        const std::string_view s = sPath.substr(sPath.size() - sEnd.size());
        bool bSame = true;
        for (size_t i = 0; i < s.size() && bSame; ++i)
            bSame = (s[i] >= 'A' && s[i] <= 'Z' ? char(s[i] - 'A' + 'a') : s[i]) == sEnd[i];
        if (bSame)
            return true;
    }
    return false;
}

// A response record as the reader hands it on (its block copied), or damage the reader met.
struct RecordItem
{
    warc::ArchiveRecord record; // its block points into sBlock
    std::string sBlock;
    std::string sDamage; // damage: what it is; the record's nOffset says where
};

struct Batch
{
    std::vector<RecordItem> items;
    size_t nOther = 0; // records that are no responses, counted by the reader
    bool bLast = false;
};

size_t BytesOfRecord(const RecordOutput& output)
{
    return BytesOf(output.page);
}

// The reader of one archive on a thread of its own, filling batches ahead of the workers.
class BatchReader
{
public:
    BatchReader(platform::SequentialFile& file, const std::string& sPath)
        : mReader(file), mPath(sPath)
    { }

    // The next batch; the last one has bLast set.
    Batch Take()
    {
        std::unique_lock lock(mMutex);
        mReady.wait(lock, [&] { return !mBatches.empty(); });
        Batch batch = std::move(mBatches.front());
        mBatches.pop_front();
        mRoom.notify_one();
        return batch;
    }

    // Reads the archive to its end, batch by batch; stops early once told.
    void Run()
    {
        for (bool bLast = false; !bLast;) {
            Batch batch = ReadBatch();
            bLast = batch.bLast;
            std::unique_lock lock(mMutex);
            mRoom.wait(lock, [&] { return mBatches.size() < kBatchesWaiting || mStop; });
            if (mStop)
                return;
            mBatches.push_back(std::move(batch));
            mReady.notify_one();
        }
    }

    void Stop()
    {
        std::lock_guard lock(mMutex);
        mStop = true;
        mRoom.notify_all();
    }

    const platform::Status& Status() const { return mStatus; }

    // The next batch read on the calling thread (when Run has no thread).
    Batch ReadBatch()
    {
        Batch batch;
        size_t nBytes = 0;
        warc::ArchiveProblem problem;
        while (batch.items.size() < kBatchRecords && nBytes < kBatchBytes) {
            warc::ArchiveRecord record;
            const warc::ArchiveReader::Result result = mReader.Read(record, problem, mStatus);
            if (result == warc::ArchiveReader::Result::End
                || result == warc::ArchiveReader::Result::Failed) {
                batch.bLast = true;
                break;
            }
            if (result == warc::ArchiveReader::Result::Problem) {
                RecordItem& item = batch.items.emplace_back();
                item.record.nOffset = problem.nOffset;
                item.sDamage = std::move(problem.sWhat);
                continue;
            }
            if (record.header.sType != "response") {
                ++batch.nOther;
                continue;
            }
            RecordItem& item = batch.items.emplace_back();
            item.sBlock.assign(record.block);
            item.record = std::move(record);
            item.record.block = item.sBlock;
            nBytes += item.sBlock.size();
        }
        return batch;
    }

private:
    warc::ArchiveReader mReader;
    std::string mPath;
    platform::Status mStatus;
    std::mutex mMutex;
    std::condition_variable mReady, mRoom;
    std::deque<Batch> mBatches;
    bool mStop = false;
};

// A worker's part: the record's page decoded from its response and run, or its damage named.
RecordOutput RunItem(RecordItem& item, const std::string& sPath, PageRun& run)
{
    RecordOutput output;
    if (!item.sDamage.empty()) {
        output.page = Damage(sPath, item.record.nOffset, item.sDamage);
        output.bPage = true;
    } else {
        output = RunRecord(item.record, sPath, run);
    }
    item = RecordItem {};
    return output;
}

} // namespace

bool IsArchiveJob(const PageJob& job, bool bForced, platform::PathKinds& kinds,
                  platform::SequentialFiles& files)
{
    if (bForced)
        return true;
    if (job.bFound)
        return false;
    if (warc::HasArchiveName(job.sPath))
        return true;
    // Only a regular file is opened to be looked at: a pipe or a device keeps its bytes.
    return !HasPageName(job.sPath) && kinds.KindOf(job.sPath) == platform::FileKind::Regular
        && warc::HoldsArchive(files, job.sPath);
}

ArchiveResult RunArchiveAlone(const PageJob& job, platform::SequentialFiles& files, PageRun& run)
{
    ArchiveResult result;
    std::unique_ptr<platform::SequentialFile> file;
    if (platform::Status status = files.OpenSequential(job.sPath, file); !status.ok()) {
        result.pages.push_back(Unreadable(status));
        return result;
    }
    BatchReader reader(*file, job.sPath);
    size_t nOther = 0;
    for (bool bLast = false; !bLast;) {
        Batch batch = reader.ReadBatch();
        bLast = batch.bLast;
        nOther += batch.nOther;
        for (RecordItem& item : batch.items) {
            RecordOutput output = RunItem(item, job.sPath, run);
            if (output.bPage)
                result.pages.push_back(std::move(output.page));
            else
                ++nOther;
        }
    }
    if (!reader.Status().ok())
        result.pages.push_back(Unreadable(reader.Status()));
    result.sClosing
        = MessageLine({ "WARC-Archiv ", job.sPath, ": ", std::to_string(result.pages.size()),
                        " Seiten, ", std::to_string(nOther), " andere Sätze" });
    return result;
}

void TakeArchive(ArchiveResult&& result, PagesInOrder& taken, platform::ByteSink& err,
                 ArchiveCounts& counts)
{
    counts.nPages += result.pages.size();
    for (PageOutput& page : result.pages)
        taken.Take(std::move(page));
    if (!result.sClosing.empty())
        err.Write(result.sClosing);
}

size_t BytesOfArchive(const ArchiveResult& result)
{
    size_t nBytes = result.sClosing.size();
    for (const PageOutput& page : result.pages)
        nBytes += sizeof(PageOutput) + BytesOf(page);
    return nBytes;
}

void RunArchive(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                unsigned nWorkers, PagesInOrder& taken, platform::ByteSink& err,
                ArchiveCounts& counts)
{
    if (StretchCounts stretched;
        RunArchiveByStretches(job, files, run, nWorkers, taken, stretched)) {
        counts.nPages += stretched.nPages;
        Say(err,
            { "WARC-Archiv ", job.sPath, ": ", std::to_string(stretched.nPages), " Seiten, ",
              std::to_string(stretched.nOther), " andere Sätze" });
        return;
    }
    std::unique_ptr<platform::SequentialFile> file;
    if (platform::Status status = files.OpenSequential(job.sPath, file); !status.ok()) {
        taken.Take(Unreadable(status));
        ++counts.nPages;
        return;
    }
    BatchReader reader(*file, job.sPath);
    std::thread thread;
    try {
        thread = std::thread([&] { reader.Run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the reader runs first, batch by batch, on this one.
    }
    size_t nPages = 0, nOther = 0;
    for (bool bLast = false; !bLast;) {
        Batch batch;
        if (thread.joinable()) {
            batch = reader.Take();
        } else {
            batch = reader.ReadBatch();
        }
        bLast = batch.bLast;
        nOther += batch.nOther;
        RunInOrder<RecordOutput>(
            batch.items.size(), nWorkers, kWaitingBytes,
            [&](size_t i, unsigned) { return RunItem(batch.items[i], job.sPath, run); },
            [&](size_t, RecordOutput&& output) {
                if (!output.bPage) {
                    ++nOther;
                    return;
                }
                ++nPages;
                taken.Take(std::move(output.page));
            },
            BytesOfRecord);
    }
    reader.Stop();
    if (thread.joinable())
        thread.join();
    if (!reader.Status().ok()) {
        taken.Take(Unreadable(reader.Status()));
        ++nPages;
    }
    counts.nPages += nPages;
    Say(err,
        { "WARC-Archiv ", job.sPath, ": ", std::to_string(nPages), " Seiten, ",
          std::to_string(nOther), " andere Sätze" });
}
