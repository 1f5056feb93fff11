/*
 * Prints results as plain text: a page's report, on its own or framed by a line with the file's
 * name, and the inventory of many pages as aligned tables. The reports come from the report
 * functions. For the inventory, WriteInventory passes an InventoryText to Visit, which calls
 * Section once for a kind and then Entry for its targets; Section sets the column widths that
 * Entry relies on.
 */
#include "cli/TextPageWriter.h"

#include "analysis/ReportWriter.h"
#include "analysis/SinkWriter.h"
#include "text/ControlEscape.h"

#include <algorithm>
#include <string>

const OutputMeasure& TextPageWriter::Measure() const
{
    return report::Measure();
}

bool TextPageWriter::WritePage(const Findings& findings, bool bFramed,
                               platform::ByteSink& sink) const
{
    if (!bFramed)
        return report::WriteReport(findings, sink);
    // Each write stands before "&& bOk", so it is made even after an earlier one failed, and one
    // failure is enough to make the result false.
    bool bOk = sink.Write("==> ");
    bOk = sink.Write(mEscapeNames ? text::EscapeControls(findings.sFile) : findings.sFile) && bOk;
    bOk = sink.Write(" <==\r\n") && bOk;
    bOk = report::WriteReport(findings, sink) && bOk;
    return sink.Write("\r\n") && bOk;
}

// Text output has nothing for a refused page; true, as no write was tried that could fail.
bool TextPageWriter::WriteRefused(const Findings&, platform::ByteSink&) const
{
    return true;
}

namespace {

// Per kind a title with the number of targets, a column head and one line per target (count,
// pages, target) with the columns right-aligned, an empty line between kinds; lines end in LF.
class InventoryText final : public InventoryVisitor
{
public:
    explicit InventoryText(SinkWriter& out) : mOut(out) { }

    void Section(TargetKind kind, int64_t nEntries, int64_t nMaxCount, int64_t nMaxPages) override
    {
        // Indexed by the value of TargetKind, so the titles must keep the order of its
        // enumerators.
        static constexpr std::string_view kTitles[]
            = { "Links - HREF: ", "Bilder - IMG: ", "CSS - URL: ", "Java - SCRIPT: " };
        constexpr std::string_view kCountHead = "Anzahl", kPagesHead = "Seiten";
        if (!mFirst)
            mOut.Append('\n');
        mFirst = false;
        mOut.Append(kTitles[static_cast<size_t>(kind)]);
        mOut.Append(std::to_string(nEntries));
        mOut.Append('\n');
        if (nEntries == 0)
            return;
        // A column is as wide as its head or its largest number, whichever is longer. A largest
        // count of 1234567 gives 7, so "Anzahl" gets one space before it; a largest count of 5
        // gives 6. Taking the maximum also keeps the unsigned subtractions below from wrapping.
        mCountWidth = std::max(kCountHead.size(), std::to_string(nMaxCount).size());
        mPagesWidth = std::max(kPagesHead.size(), std::to_string(nMaxPages).size());
        mOut.Fill(mCountWidth - kCountHead.size(), ' ');
        mOut.Append(kCountHead);
        mOut.Append("  ");
        mOut.Fill(mPagesWidth - kPagesHead.size(), ' ');
        mOut.Append(kPagesHead);
        mOut.Append("  Ziel\n");
    }

    void Entry(TargetKind, std::string_view sTarget, int64_t nCount, int64_t nPages) override
    {
        Right(nCount, mCountWidth);
        mOut.Append("  ");
        Right(nPages, mPagesWidth);
        mOut.Append("  ");
        mOut.Append(sTarget);
        mOut.Append('\n');
    }

private:
    // A number wider than the column is written in full; the test keeps the unsigned difference
    // from wrapping.
    void Right(int64_t n, size_t nWidth)
    {
        const std::string s = std::to_string(n);
        if (s.size() < nWidth)
            mOut.Fill(nWidth - s.size(), ' ');
        mOut.Append(s);
    }

    SinkWriter& mOut;
    bool mFirst = true;
    size_t mCountWidth = 0;
    size_t mPagesWidth = 0;
};

} // namespace

platform::Status TextPageWriter::WriteInventory(SiteInventory& inventory,
                                                platform::ByteSink& sink) const
{
    SinkWriter out(sink);
    InventoryText text(out);
    // The status is kept while Finish still runs, so the writer is finished after a failed visit
    // too.
    const platform::Status status = inventory.Visit(text);
    out.Finish();
    return status;
}
