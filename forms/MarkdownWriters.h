#pragma once
// The summary and the site check's problems in GitHub-flavoured Markdown, for a CI job's
// summary, which takes at most a mebibyte: the summary as a table of the numbers per kind,
// its most named targets and the first targets of each kind; the check as a table of its
// problems, then their counts per kind. Each is held to its share of the mebibyte (all of it
// alone, part of it when both run), and says what it left out and which command gives all.

#include "check/ProblemWriter.h"
#include "forms/PageWriter.h"
#include "forms/ReportContext.h"
#include "forms/TextPageWriter.h"

#include <array>
#include <atomic>

// What a CI job's summary takes.
inline constexpr size_t kJobSummaryBytes = size_t(1) << 20;

// A page's own report, should it be asked for, is the text form's.
class MarkdownPageWriter final : public PageWriter
{
public:
    explicit MarkdownPageWriter(ReportContext context) : mContext(std::move(context)) { }

    const OutputMeasure& Measure() const override { return mText.Measure(); }
    bool WritePage(const Findings& findings, bool bFramed, platform::ByteSink& sink) const override
    {
        return mText.WritePage(findings, bFramed, sink);
    }
    bool WriteRefused(const Findings& findings, platform::ByteSink& sink) const override
    {
        return mText.WriteRefused(findings, sink);
    }
    bool WriteUnreadable(const Findings& findings, std::string_view sReason,
                         platform::ByteSink& sink) const override
    {
        return mText.WriteUnreadable(findings, sReason, sink);
    }
    const OutputMeasure& InventoryMeasure() const override { return mText.InventoryMeasure(); }
    platform::Status WriteInventory(InventorySource& inventory,
                                    platform::ByteSink& sink) const override;
    std::string_view FileSuffix() const override { return ".md"; }

    // The bytes the summary may take in all.
    size_t MaxBytes() const;

private:
    ReportContext mContext;
    TextPageWriter mText;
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
