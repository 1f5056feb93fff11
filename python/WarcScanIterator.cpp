#include "python/WarcScanIterator.h"

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "pool/OrderedPool.h"
#include "python/FindingsDict.h"
#include "python/ScanErrors.h"
#include "warc/RecordPage.h"

#include <vector>

namespace py = pybind11;

namespace linzor_python {

namespace {

constexpr size_t kBatchPages = 1024;
constexpr size_t kBatchBytes = size_t(64) << 20;

} // namespace

struct WarcScanIterator::Item
{
    std::string sBytes;
    Findings findings;
    platform::Status status; // the scan's, or the archive's damage
};

WarcScanIterator::WarcScanIterator(std::unique_ptr<platform::SequentialFile> file,
                                   std::string sPath, unsigned nWorkers, bool bRaise)
    : mFile(std::move(file)), mPath(std::move(sPath)), mWorkers(nWorkers), mRaise(bRaise),
      mReader(*mFile)
{ }

// Reads records up to the next batch of pages (or damage), and scans the pages; without the GIL.
void WarcScanIterator::ReadBatch()
{
    std::vector<std::shared_ptr<Item>> batch;
    size_t nBytes = 0;
    warc::ArchiveRecord record;
    warc::ArchiveProblem problem;
    platform::Status status;
    std::string sWhy;
    auto damage = [&](int64_t nOffset, const std::string& sWhat) {
        if (!mRaise)
            return;
        auto item = std::make_shared<Item>();
        item->status = platform::Status::Error(
            "read", mPath, "WARC-Satz bei Byte " + std::to_string(nOffset) + ": " + sWhat);
        batch.push_back(std::move(item));
    };
    while (batch.size() < kBatchPages && nBytes < kBatchBytes) {
        const warc::ArchiveReader::Result result = mReader.Read(record, problem, status);
        if (result == warc::ArchiveReader::Result::End) {
            mEnd = true;
            break;
        }
        if (result == warc::ArchiveReader::Result::Failed) {
            auto item = std::make_shared<Item>();
            item->status = status;
            batch.push_back(std::move(item));
            mEnd = true;
            break;
        }
        if (result == warc::ArchiveReader::Result::Problem) {
            damage(problem.nOffset, problem.sWhat);
            continue;
        }
        auto item = std::make_shared<Item>();
        const warc::RecordKind kind = warc::PageOfRecord(record, item->sBytes, sWhy);
        if (kind == warc::RecordKind::Other)
            continue;
        if (kind == warc::RecordKind::Damaged) {
            damage(record.nOffset, record.header.sUri + ": " + sWhy);
            continue;
        }
        item->findings.sFile = record.header.sUri;
        item->findings.record = { record.header.sDate, record.nOffset, record.nLength };
        nBytes += item->sBytes.size();
        batch.push_back(std::move(item));
    }
    RunInOrder<int>(
        batch.size(), mWorkers,
        [&](size_t i, unsigned) {
            Item& item = *batch[i];
            if (item.status.ok()) {
                item.status
                    = ScanContent(std::span<char>(item.sBytes), item.findings, report::Measure());
                item.sBytes = std::string();
            }
            return 0;
        },
        [](size_t, int) {});
    for (std::shared_ptr<Item>& item : batch)
        mReady.push_back(std::move(item));
}

py::tuple WarcScanIterator::Next()
{
    std::shared_ptr<Item> item;
    while (!item) {
        while (mReady.empty()) {
            if (mEnd)
                throw py::stop_iteration();
            py::gil_scoped_release release;
            ReadBatch();
        }
        item = mReady.front();
        mReady.pop_front();
        if (!item->status.ok() && !mRaise)
            item.reset(); // left out, as the command leaves out its record
    }
    if (!item->status.ok())
        Raise(item->status);
    return py::make_tuple(DecodedText(item->findings.sFile), FindingsDict(item->findings));
}

} // namespace linzor_python
