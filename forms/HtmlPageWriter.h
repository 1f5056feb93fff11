#pragma once
// The summary as a page for people (--summary --format html): one self-contained HTML page
// (HtmlDocument.h) with, per kind of target, the numbers of targets and references, the most
// named targets as a bar chart with their counts and pages, how many targets are named by how
// many pages, the pages that name the most, and then the full table of targets, cut after a
// megabyte of rows per kind with a note of what was left out and of the command that gives all.
// Gathered in one pass in bounded memory (SummaryFacts) and written once it is over.
// After the site check (ReportContext::bCheck) it continues the check's page instead of
// opening one. Pages' own reports are not among the HTML forms: the command asks for this
// writer only for summaries, and a page's report, should it be asked for, is the text form's.

#include "forms/PeopleFormWriter.h"
#include "forms/ReportContext.h"

class HtmlPageWriter final : public PeopleFormWriter
{
public:
    // The rows of the full table kept per kind.
    static constexpr size_t kTableBytes = size_t(1) << 20;

    explicit HtmlPageWriter(ReportContext context) : PeopleFormWriter(std::move(context)) { }

    platform::Status WriteInventory(InventorySource& inventory,
                                    platform::ByteSink& sink) const override;
    bool ShowsLargestPages() const override { return true; }
    std::string_view FileSuffix() const override { return ".html"; }
};
