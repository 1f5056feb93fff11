#pragma once
// The site check's problems as a page for people (--check --format html): the problems grouped
// by page, each page's head a link to its file (relative to where the report goes), each
// problem with its line, column, target, kind and what was looked for; the remote check's
// findings and the orphan pages after them in tables of their own; the counts per kind of
// problem as a bar chart, shown first. One self-contained page (HtmlDocument.h), which the
// summary continues when it runs too (ReportContext::bSummary). The problems are held to 2 MiB,
// so that the page opens in a second or two; past them a note says what was left out.
//
// Pieces are written on several threads without knowing each other: a page's group starts at
// the first of its problems in a piece (ProblemAfter), its end is the next group's start (an
// HTML table body ends where the next begins), and the counts are atomic.

#include "check/ProblemWriter.h"
#include "forms/ReportContext.h"

#include <array>
#include <atomic>

class HtmlProblemWriter final : public ProblemWriter
{
public:
    explicit HtmlProblemWriter(ReportContext context) : mContext(std::move(context)) { }

    bool Begin(platform::ByteSink& sink) const override;
    bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const override
    {
        return ProblemAfter(problem, nullptr, sink);
    }
    bool ProblemAfter(const CheckProblem& problem, const CheckProblem* previous,
                      platform::ByteSink& sink) const override;
    bool End(platform::ByteSink& sink) const override;
    // The page stays quick to open: past this, the pages' problems are left out (their counts
    // stay in the chart), and a note says so.
    static constexpr size_t kProblemBytes = size_t(2) << 20;
    size_t MaxBytes() const override { return kProblemBytes; }
    bool LeftOut(int64_t nPieces, int64_t nBytes, platform::ByteSink& sink) const override;

private:
    ReportContext mContext;
    mutable std::array<std::atomic<int64_t>, kProblemKinds> mCounts {};
};
