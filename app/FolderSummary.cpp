#include "app/FolderSummary.h"

#include "analysis/LargePageGate.h"
#include "analysis/PageList.h"
#include "analysis/PageScan.h"
#include "forms/HtmlPageWriter.h"
#include "forms/TextPageWriter.h"
#include "inventory/PageSummary.h"
#include "inventory/SiteInventory.h"
#include "platform/AbsolutePath.h"
#include "platform/ByteSink.h"
#include "platform/FreedMemory.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"

#include <optional>
#include <thread>
#include <vector>

namespace {

// The command's bounds (pool/PageBounds.h); what waits for its turn is a page's few flags, far
// below the bound of finished pages.

// What one page gave.
struct PageResult
{
    bool bRead = false; // scanned, or found missing: it counts as produced
    bool bNotRead = false; // unreadable, too rich, or vanished since the search
};

// The summary's text, which takes nothing more once the run is asked to stop.
class StoppableText final : public platform::ByteSink
{
public:
    explicit StoppableText(const std::atomic<bool>& bStop) : mStop(bStop) { }
    bool Write(std::string_view sBytes) override
    {
        if (mStop)
            return false;
        mText += sBytes;
        return true;
    }
    bool Flush() override { return !mStop; }
    const std::string& Text() const { return mText; }

private:
    const std::atomic<bool>& mStop;
    std::string mText;
};

SummaryOutcome Ended(SummaryOutcome outcome, SummaryOutcome::End end,
                     platform::Status status = platform::Status::Ok())
{
    outcome.end = end;
    outcome.status = std::move(status);
    return outcome;
}

} // namespace

SummaryOutcome WriteFolderSummary(platform::FileSystem& disk, const std::string& sFolder,
                                  const std::string& sSummaryPath, unsigned nWorkers,
                                  SummaryControl& control, const std::string& sPagePath)
{
    using End = SummaryOutcome::End;
    SummaryOutcome outcome;
    // 1. The pages below the folder, as the command finds them without options.
    std::vector<PageJob> pages;
    std::vector<platform::Status> failures;
    CollectPages(disk, disk, { sFolder }, PageSearch {}, pages, failures);
    outcome.nPages = pages.size();
    outcome.nFoldersNotRead = failures.size();
    if (control.bStop)
        return Ended(outcome, End::Stopped);
    if (pages.empty())
        return Ended(outcome, End::NoPage);
    control.nPages = pages.size();
    control.phase = SummaryControl::Phase::Scanning;

    // 2. Each page scanned for its part of the summary alone and counted; one page alone is
    // summed up from its own findings, as the command does.
    const unsigned nThreads = nWorkers ? nWorkers
        : pages.size() > 1             ? std::max(1u, std::thread::hardware_concurrency())
                                       : 1u;
    if (nThreads > 1)
        platform::ReturnFreedMemory();
    const TextPageWriter writer;
    SiteInventory inventory(disk, kInventoryBytes, nThreads);
    if (!sPagePath.empty())
        inventory.KeepLargestPages();
    std::optional<Findings> solePage;
    LargePageGate gate(kLargePageBytes, kLargePagePlaces);
    size_t nRead = 0;
    RunInOrder<PageResult>(
        pages.size(), nThreads, kWaitingBytes,
        [&](size_t i, unsigned) {
            PageResult result;
            if (control.bStop)
                return result;
            const PageJob& job = pages[i];
            Findings findings;
            LargePageGate::Ticket ticket(gate);
            if (!ScanPage(disk, job.sPath, findings, writer.InventoryMeasure(), kMaxReportBytes,
                          &ticket)
                     .ok()) {
                result.bNotRead = true;
                return result;
            }
            result.bRead = true;
            result.bNotRead = job.bFound && findings.outcome == PageOutcome::NotFound
                && disk.KindOf(job.sPath) == platform::FileKind::Missing;
            if (pages.size() == 1) {
                solePage = std::move(findings);
                return result;
            }
            inventory.Add(findings);
            findings = Findings {};
            if (ticket.Held())
                platform::GiveBackFreedMemory();
            return result;
        },
        [&](size_t, PageResult&& result) {
            nRead += result.bRead;
            outcome.nNotRead += result.bNotRead;
            ++control.nScanned;
        },
        [](const PageResult&) { return sizeof(PageResult); });
    if (control.bStop)
        return Ended(outcome, End::Stopped);
    if (nRead == 0)
        return Ended(outcome, End::NoneRead);

    // 3. The summary, then the file replaced by it whole.
    control.phase = SummaryControl::Phase::Writing;
    StoppableText text(control.bStop);
    platform::Status status;
    if (solePage) {
        PageSummary page(*solePage);
        status = writer.WriteInventory(page, text);
    } else {
        status = writer.WriteInventory(inventory, text);
    }
    if (control.bStop)
        return Ended(outcome, End::Stopped);
    if (!status.ok())
        return Ended(outcome, End::SummaryFailed, status);
    if (platform::Status st = platform::ReplaceFile(disk, sSummaryPath, text.Text()); !st.ok())
        return Ended(outcome, End::WriteFailed, st);

    // 4. The page, when asked for: its links to the pages lead there from its folder.
    if (sPagePath.empty())
        return outcome;
    ReportContext context;
    context.sCurrentFolder = platform::AbsolutePath(".");
    context.sReportFolder = platform::AbsolutePath(sPagePath) + "/..";
    context.bSummary = true;
    const HtmlPageWriter pageWriter(context);
    StoppableText page(control.bStop);
    status = solePage ? [&] {
        PageSummary sole(*solePage);
        return pageWriter.WriteInventory(sole, page);
    }()
                      : pageWriter.WriteInventory(inventory, page);
    outcome.bPageWritten
        = status.ok() && !control.bStop && platform::ReplaceFile(disk, sPagePath, page.Text()).ok();
    return outcome;
}
