#include "cli/ArchiveRun.h"

#include "cli/CommandMessage.h"
#include "cli/PageOutput.h"
#include "cli/PageRun.h"
#include "cli/PagesInOrder.h"
#include "platform/ByteSink.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "warc/ArchiveKind.h"
#include "warc/ArchiveReader.h"
#include "warc/RecordPage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A batch holds this many pages, or this many of their bytes, at most.
constexpr size_t kBatchPages = 4096;
constexpr size_t kBatchBytes = size_t(64) << 20;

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

struct RecordItem
{
    PageJob job;
    std::string sBytes;
    RecordPlace place;
};

class Batch
{
public:
    Batch(PageRun& run, unsigned nWorkers, PagesInOrder& taken)
        : mRun(run), mWorkers(nWorkers), mTaken(taken)
    { }

    // A free item to fill (its bytes' memory used again).
    RecordItem& Next()
    {
        if (mUsed == mItems.size())
            mItems.emplace_back();
        return mItems[mUsed];
    }
    void Add()
    {
        mBytes += mItems[mUsed].sBytes.size();
        ++mUsed;
    }
    bool Full() const { return mUsed >= kBatchPages || mBytes >= kBatchBytes; }

    // The pages held, run on the workers and taken in their order.
    void Run()
    {
        RunInOrder<PageOutput>(
            mUsed, mWorkers, kWaitingBytes,
            [&](size_t i, unsigned) {
                RecordItem& item = mItems[i];
                return mRun.RunRecord(item.job, std::span<char>(item.sBytes), item.place);
            },
            [&](size_t, PageOutput&& page) { mTaken.Take(std::move(page)); }, BytesOf);
        mUsed = 0;
        mBytes = 0;
    }

private:
    PageRun& mRun;
    unsigned mWorkers;
    PagesInOrder& mTaken;
    std::vector<RecordItem> mItems;
    size_t mUsed = 0;
    size_t mBytes = 0;
};

// What stands for damage in the run: its message, an exit status of a page not read.
void TakeDamage(PagesInOrder& taken, const std::string& sPath, int64_t nOffset,
                const std::string& sWhat)
{
    PageOutput page;
    page.sErr = MessageLine(
        { "WARC-Satz nicht lesbar: ", sPath, " bei Byte ", std::to_string(nOffset), ": ", sWhat });
    page.nExit = kExitFailed;
    page.bFailed = true;
    taken.Take(std::move(page));
}

} // namespace

bool IsArchiveJob(const PageJob& job, bool bForced, platform::SequentialFiles& files)
{
    if (bForced)
        return true;
    if (job.bFound)
        return false;
    if (warc::HasArchiveName(job.sPath))
        return true;
    return !HasPageName(job.sPath) && warc::HoldsArchive(files, job.sPath);
}

void RunArchive(const PageJob& job, platform::SequentialFiles& files, PageRun& run,
                unsigned nWorkers, PagesInOrder& taken, platform::ByteSink& err,
                ArchiveCounts& counts)
{
    std::unique_ptr<platform::SequentialFile> file;
    platform::Status status = files.OpenSequential(job.sPath, file);
    if (!status.ok()) {
        PageOutput page;
        page.sErr = MessageLine({ "Datei nicht lesbar: ", status.ToString() });
        page.nExit = kExitFailed;
        page.bFailed = true;
        taken.Take(std::move(page));
        ++counts.nPages;
        return;
    }
    warc::ArchiveReader reader(*file);
    Batch batch(run, nWorkers, taken);
    warc::ArchiveRecord record;
    warc::ArchiveProblem problem;
    size_t nPages = 0, nOther = 0;
    std::string sWhy;
    for (;;) {
        const warc::ArchiveReader::Result result = reader.Read(record, problem, status);
        if (result == warc::ArchiveReader::Result::Record) {
            RecordItem& item = batch.Next();
            switch (warc::PageOfRecord(record, item.sBytes, sWhy)) {
            case warc::RecordKind::Page:
                item.job.sPath = record.header.sUri;
                item.job.sRelative = record.header.sUri;
                item.place = { record.header.sDate, record.nOffset, record.nLength };
                batch.Add();
                ++nPages;
                if (batch.Full())
                    batch.Run();
                break;
            case warc::RecordKind::Other:
                ++nOther;
                break;
            case warc::RecordKind::Damaged:
                batch.Run();
                TakeDamage(taken, job.sPath, record.nOffset, record.header.sUri + ": " + sWhy);
                ++nPages;
                break;
            }
            continue;
        }
        batch.Run();
        if (result == warc::ArchiveReader::Result::Problem) {
            TakeDamage(taken, job.sPath, problem.nOffset, problem.sWhat);
            ++nPages;
            continue;
        }
        if (result == warc::ArchiveReader::Result::Failed) {
            PageOutput page;
            page.sErr = MessageLine({ "Datei nicht lesbar: ", status.ToString() });
            page.nExit = kExitFailed;
            page.bFailed = true;
            taken.Take(std::move(page));
            ++nPages;
        }
        break;
    }
    counts.nPages += nPages;
    Say(err,
        { "WARC-Archiv ", job.sPath, ": ", std::to_string(nPages), " Seiten, ",
          std::to_string(nOther), " andere Sätze" });
}
