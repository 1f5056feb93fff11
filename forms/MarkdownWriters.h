#pragma once
// The summary and the site check's problems in GitHub-flavoured Markdown, for a CI job's
// summary, which takes at most a mebibyte: the summary as a table of the numbers per kind,
// its most named targets and the first targets of each kind; the check as a table of its
// problems, then their counts per kind. Each is held to its share of the mebibyte (all of it
// alone, part of it when both run), and says what it left out and which command gives all.

#include "check/ProblemWriter.h"
#include "forms/PeopleFormWriter.h"
#include "forms/ReportContext.h"

#include <array>
#include <atomic>

// What a CI job's summary takes.
inline constexpr size_t kJobSummaryBytes = size_t(1) << 20;

// The summary in Markdown; a page's own report is the text form's (PeopleFormWriter).
class MarkdownPageWriter final : public PeopleFormWriter
{
public:
    explicit MarkdownPageWriter(ReportContext context) : PeopleFormWriter(std::move(context)) { }

    platform::Status WriteInventory(InventorySource& inventory,
                                    platform::ByteSink& sink) const override;
    std::string_view FileSuffix() const override { return ".md"; }

    // The bytes the summary may take in all.
    size_t MaxBytes() const;
};

class MarkdownProblemWriter final : public ProblemWriter
{
public:
    explicit MarkdownProblemWriter(ReportContext context) : mContext(std::move(context)) { }

    bool Begin(platform::ByteSink& sink) const override;
    bool Problem(const CheckProblem& problem, platform::ByteSink& sink) const override;
    bool End(platform::ByteSink& sink) const override;
    size_t MaxBytes() const override;
    bool LeftOut(int64_t nPieces, int64_t nBytes, platform::ByteSink& sink) const override;

private:
    ReportContext mContext;
    mutable std::array<std::atomic<int64_t>, kProblemKinds> mCounts {};
};
