#pragma once
// One page of linzor-report's run, through the steps the options ask for, chosen once when the
// run is set up: the scan, the page's report (to the output in the pages' order, or to its file
// below --output-dir), its part of the summary (PageSteps.h), the check (PageCheck.h). A page is
// read once for the steps that need its bytes, the scan and the check, into one block per
// worker; the scan reads the bytes of pages over 1 MiB only when the check needs them.
//
// A page's messages come in one order, whatever steps run: the scan's (the page cannot be read,
// is too rich to report, or vanished), the check's, then the report's (it could not be written).

#include "analysis/LargePageGate.h"
#include "analysis/PageList.h"
#include "cli/PageCheck.h"
#include "cli/PageOutput.h"
#include "cli/PageSteps.h"
#include "platform/ContentBlock.h"
#include "platform/PageFiles.h"
#include "platform/Status.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

class PageWriter;
class RunProgress;
namespace platform {
class ByteSink;
class OutputFolder;
class SpillFiles;
} // namespace platform

// What a run is made of, from the options.
struct PageRunSetup
{
    platform::PageFiles& pages; // shared by the workers: its calls keep no state
    platform::SpillFiles& spill; // for the summary's sorted runs past its budget
    const PageWriter& writer;
    const PageWriter& shownWriter; // the report to the output, as it is shown there
    bool bFramed = false; // the output holds several reports, each to be told apart
    const platform::OutputFolder* folder = nullptr; // --output-dir; nullptr without
    SiteCheck* check = nullptr; // --check; nullptr without
    bool bSummary = false; // --summary
    bool bOnePage = false; // the run has one page, whose summary needs no inventory
    unsigned nWorkers = 1; // the threads that run the pages, and so may write the summary
    RunProgress* progress = nullptr; // told of every page done, with its length; may be nullptr
};

class PageRun
{
public:
    explicit PageRun(const PageRunSetup& setup);

    // Runs one page; workers run several at once. nPage numbers the pages in the order their
    // outputs are taken; the output of a page over kLargePageBytes holds one of a few places
    // (page.place) until it is released, once the output waits, counted, for its turn.
    PageOutput Run(const PageJob& job, size_t nPage = LargePageGate::kNoNumber);
    // The number of the page whose output is taken next: it never waits for a place.
    void NextTaken(size_t nPage) { mGate.SetNext(nPage); }
    // Runs a page read from a WARC archive: its bytes (which the scan changes) and where it came
    // from; job.sPath is its record's URI. Never with --check.
    PageOutput RunRecord(const PageJob& job, std::span<char> bytes, const RecordPlace& place);
    // --summary: the summary of all pages run, once all have run.
    platform::Status WriteSummary(platform::ByteSink& sink);

private:
    CheckOutput CheckAlone(const PageJob& job, platform::ContentBlock& content, int64_t& nLength);
    platform::Status ReadCheckAndScan(const PageJob& job, platform::ContentBlock& content,
                                      Findings& findings, std::optional<CheckOutput>& check,
                                      LargePageGate::Ticket& ticket);
    void Refused(const PageJob& job, const platform::Status& status,
                 std::optional<CheckOutput>& check, PageOutput& page);
    void Scanned(const PageJob& job, std::optional<CheckOutput>& check, PageOutput& page);

    platform::PageFiles& mDisk;
    RunProgress* mProgress;
    std::optional<PageCheck> mCheck;
    // What becomes of the findings, in this order: the summary, then the report.
    std::vector<std::unique_ptr<FindingsStep>> mSteps;
    SummaryStep* mSummary = nullptr; // of mSteps, under --summary
    // The layouts the scan holds a page to: the one it scans for (the report's, when there is
    // one), then the others. Empty when no step needs the findings (--check alone).
    std::vector<const OutputMeasure*> mMeasures;
    LargePageGate mGate;
};
