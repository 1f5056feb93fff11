#include "cli/PageRun.h"

#include "analysis/PageScan.h"
#include "analysis/ReportBudget.h"
#include "check/ReadWhole.h"
#include "cli/CommandMessage.h"
#include "cli/RunProgress.h"
#include "platform/ContentBlock.h"
#include "platform/FreedMemory.h"

PageRun::PageRun(const PageRunSetup& setup)
    : mDisk(setup.pages), mProgress(setup.progress), mGate(kLargePageBytes, kLargePagePlaces)
{
    if (setup.check)
        mCheck.emplace(setup.pages, *setup.check);
    // A report is written below --output-dir, or to the output when nothing else is asked for.
    std::unique_ptr<FindingsStep> report;
    if (setup.folder)
        report = MakeFileReport(setup.writer, *setup.folder);
    else if (!setup.bSummary && !setup.check)
        report = MakeOrderedReport(setup.writer, setup.shownWriter, setup.bFramed);
    if (report)
        mMeasures.push_back(&report->Measure());
    if (setup.bSummary) {
        // The summary of a run's one page, when its report is not written, is made from the
        // page's own findings.
        std::unique_ptr<SummaryStep> summary = setup.bOnePage && !report
            ? MakeSolePageSummary(setup.writer, setup.nWorkers, setup.spill)
            : MakeSiteSummary(setup.writer, setup.nWorkers, setup.spill);
        mSummary = summary.get();
        mMeasures.push_back(&summary->Measure());
        mSteps.push_back(std::move(summary));
    }
    if (report)
        mSteps.push_back(std::move(report));
    // Read for the check alone, a page that another one reads for its ids is checked then:
    // read once. When a step scans the pages, each is read in its turn anyway.
    if (setup.check && mMeasures.empty())
        setup.check->CheckPagesAhead();
}

PageOutput PageRun::Run(const PageJob& job, size_t nPage)
{
    PageOutput page;
    // One block per worker holds the page's bytes, used again for the next page: no new memory
    // to fault in.
    thread_local platform::ContentBlock content;
    if (mMeasures.empty()) {
        // No step needs the page's findings: it is checked alone, not scanned.
        int64_t nLength = 0;
        PageCheck::AddTo(CheckAlone(job, content, nLength), page);
        if (mProgress)
            mProgress->PageDone(nLength);
        ReleaseIfLarge(content);
        return page;
    }
    // Held until this page's findings are added to the summary or written to its file, or
    // handed on to wait for their turn, where the waiting bytes are bounded.
    page.place = LargePageGate::Ticket(mGate, nPage);
    LargePageGate::Ticket& ticket = page.place;
    std::optional<CheckOutput> check;
    const platform::Status status = ReadCheckAndScan(job, content, page.findings, check, ticket);
    if (mProgress)
        mProgress->PageDone(page.findings.nLength);
    ReleaseIfLarge(content);
    if (status.ok())
        Scanned(job, check, page);
    else
        Refused(job, status, check, page);
    // Findings that no step hands on go now, and with them the page's place.
    if (page.write == PageOutput::Write::Lines) {
        page.findings = Findings {};
        // A large page's texts freed here go back at once (those handed on, once written).
        if (status.ok() && ticket.Held())
            platform::GiveBackFreedMemory();
        ticket.Release();
    }
    return page;
}

PageOutput PageRun::RunRecord(const PageJob& job, std::span<char> bytes, const RecordPlace& place)
{
    PageOutput page;
    LargePageGate::Ticket ticket(mGate);
    page.findings.sFile = job.sPath;
    page.findings.record = place;
    platform::Status status
        = ScanContent(bytes, page.findings, *mMeasures.front(), kMaxReportBytes, &ticket);
    for (size_t i = 1; i < mMeasures.size() && status.ok(); ++i)
        status = RefuseIfTooLarge(page.findings, *mMeasures[i], kMaxReportBytes);
    std::optional<CheckOutput> check;
    if (status.ok())
        Scanned(job, check, page);
    else
        Refused(job, status, check, page);
    if (page.write == PageOutput::Write::Lines)
        page.findings = Findings {};
    return page;
}

platform::Status PageRun::WriteSummary(platform::ByteSink& sink)
{
    return mSummary->WriteSummary(sink);
}

// A page a walk listed as a regular file of its own is read without asking its kind first while
// it still is one; the check then takes the read as it takes its own.
CheckOutput PageRun::CheckAlone(const PageJob& job, platform::ContentBlock& content,
                                int64_t& nLength)
{
    // A page the walk listed as a plain file is opened once, its kind asked of the open file;
    // when it is no longer one, it is read as any other.
    auto readListed = [&](int64_t& nRead) -> std::optional<CheckOutput> {
        if (!job.bListedPlain || !PageCheck::ReadsAsTheScan(job.sPath))
            return std::nullopt;
        bool bRead = false;
        const platform::Status status
            = mDisk.ReadListedContent(job.sPath, kMaxCheckBytes, content, nRead, bRead);
        if (!bRead)
            return std::nullopt;
        return mCheck->CheckRead(job, status, nRead, content);
    };
    return mCheck->ReadAndCheck(job, content, nLength, readListed);
}

// The check reads exactly the path given, the scan the file that FileExists finds: when that is
// one file, it is read once, to the check's limit, and checked before the scan blanks its CR, LF
// and TAB. Else each reads it its own way into the block, the check first.
platform::Status PageRun::ReadCheckAndScan(const PageJob& job, platform::ContentBlock& content,
                                           Findings& findings, std::optional<CheckOutput>& check,
                                           LargePageGate::Ticket& ticket)
{
    const bool bShared = mCheck && PageCheck::ReadsAsTheScan(job.sPath);
    int64_t nLength;
    if (mCheck && !bShared)
        check = mCheck->ReadAndCheck(job, content, nLength);
    platform::Status status
        = ReadPage(mDisk, job.sPath, findings, content, bShared ? kMaxCheckBytes : kMaxScannedBytes,
                   PagePath::AsNamed, job.bListedPlain);
    if (bShared) {
        const bool bFound = !status.ok() || findings.outcome != PageOutcome::NotFound;
        check = bFound ? mCheck->CheckRead(job, status, findings.nLength, content)
                       : mCheck->ReadAndCheck(job, content, nLength);
    }
    if (status.ok() && findings.outcome == PageOutcome::Scanned)
        status = ScanContent(content, findings, *mMeasures.front(), kMaxReportBytes, &ticket);
    // Once its findings are known, before anything of it is written, the page is held to the
    // other steps' layouts too.
    for (size_t i = 1; i < mMeasures.size() && status.ok(); ++i)
        status = RefuseIfTooLarge(findings, *mMeasures[i], kMaxReportBytes);
    return status;
}

// A page the scan could not read, or found too rich to report in one of the steps.
void PageRun::Refused(const PageJob& job, const platform::Status& status,
                      std::optional<CheckOutput>& check, PageOutput& page)
{
    const bool bTooRich = IsReportTooLarge(status);
    const std::string sWhy
        = (bTooRich ? "Bericht zu groß (über " + MaxReportSizeText() + "), nicht erstellt: "
                    : std::string("Datei nicht lesbar: "))
        + status.ToString();
    page.sErr = MessageLine({ sWhy });
    if (!bTooRich)
        page.sReason = sWhy;
    page.nExit = kExitFailed;
    page.bFailed = true;
    if (check)
        PageCheck::AddTo(std::move(*check), page);
    for (const std::unique_ptr<FindingsStep>& step : mSteps) {
        if (bTooRich)
            step->TooRich(job, page);
        else
            step->Unreadable(job, page);
    }
}

// A page scanned, or found empty, too long or missing.
void PageRun::Scanned(const PageJob& job, std::optional<CheckOutput>& check, PageOutput& page)
{
    const PageOutcome outcome = page.findings.outcome;
    page.nExit = outcome == PageOutcome::Scanned ? kExitScanned : kExitNotScanned;
    if (job.bFound && outcome == PageOutcome::NotFound
        && mDisk.KindOf(job.sPath) == platform::FileKind::Missing) {
        page.sErr = MessageLine({ "Seite nicht mehr vorhanden: ", job.sPath });
        page.bFailed = true;
    }
    if (check)
        PageCheck::AddTo(std::move(*check), page);
    for (const std::unique_ptr<FindingsStep>& step : mSteps)
        step->Scanned(job, page);
}
