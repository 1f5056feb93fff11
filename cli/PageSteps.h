#pragma once
// What becomes of a page's findings once the page is scanned: its report (to the output in the
// pages' order, or to its file below --output-dir) and its part of the summary. A run chooses
// its steps once (PageRun); each step says what it makes of a page in each of the three ways
// the page's scan can end, so that what becomes of a page that cannot be read, or of one too
// rich to report, is said once for each step, whatever steps run with it.

#include "analysis/OutputMeasure.h"
#include "analysis/PageList.h"
#include "cli/PageOutput.h"
#include "platform/Status.h"

#include <memory>

class PageWriter;
namespace platform {
class ByteSink;
class OutputFolder;
class SpillFiles;
} // namespace platform

class FindingsStep
{
public:
    virtual ~FindingsStep() = default;
    // How the step lays out what it writes of a page: the scan holds every page to the layout of
    // each step (kMaxReportBytes at most).
    virtual const OutputMeasure& Measure() const = 0;
    // A page scanned, or found empty, too long or missing: page.findings hold what it names.
    virtual void Scanned(const PageJob& job, PageOutput& page) = 0;
    // A page too rich to report: what this step or another would write of it passes
    // kMaxReportBytes. page.findings hold its path, outcome and length alone.
    virtual void TooRich(const PageJob& job, PageOutput& page) = 0;
    // A page that could not be read: page.sReason says why, page.findings hold its path alone.
    virtual void Unreadable(const PageJob& job, PageOutput& page) = 0;
};

// The step of --summary: the page's part of it, written once all pages have run.
class SummaryStep : public FindingsStep
{
public:
    virtual platform::Status WriteSummary(platform::ByteSink& sink) = 0;
};

// The report to the output, in its turn: measured as writer writes it, written as shown writes
// it (bFramed: one of several on the output), on the worker when it is small, else from the
// findings handed on with the page.
std::unique_ptr<FindingsStep> MakeOrderedReport(const PageWriter& writer, const PageWriter& shown,
                                                bool bFramed);
// The report to the page's own file below --output-dir, written at once.
std::unique_ptr<FindingsStep> MakeFileReport(const PageWriter& writer,
                                             const platform::OutputFolder& folder);
// The summary of all pages: each page's findings added to one inventory as they come, its
// sorted runs past the budget in files of spill. nWorkers: the threads that run the pages, and
// so may write the summary.
std::unique_ptr<SummaryStep> MakeSiteSummary(const PageWriter& writer, unsigned nWorkers,
                                             platform::SpillFiles& spill);
// The summary of a run's one page, written from its findings, which it takes: the last step.
std::unique_ptr<SummaryStep> MakeSolePageSummary(const PageWriter& writer, unsigned nWorkers,
                                                 platform::SpillFiles& spill);
