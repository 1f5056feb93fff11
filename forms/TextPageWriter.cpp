#include "forms/TextPageWriter.h"

#include "analysis/ReportWriter.h"
#include "analysis/SinkWriter.h"
#include "forms/SummaryWriting.h"
#include "text/ControlEscape.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

const OutputMeasure& TextPageWriter::Measure() const
{
    return report::Measure();
}

bool TextPageWriter::WritePage(const Findings& findings, bool bFramed,
                               platform::ByteSink& sink) const
{
    const auto writeReport = [&] {
        return mForTerminal ? report::WriteShownReport(findings, sink)
                            : report::WriteReport(findings, sink);
    };
    if (!bFramed)
        return writeReport();
    bool bOk = sink.Write("==> ");
    bOk = sink.Write(mForTerminal ? text::EscapeControls(findings.sFile) : findings.sFile) && bOk;
    bOk = sink.Write(" <==\r\n") && bOk;
    bOk = writeReport() && bOk;
    return sink.Write("\r\n") && bOk;
}

bool TextPageWriter::WriteRefused(const Findings&, platform::ByteSink&) const
{
    return true;
}

// Nothing: the message on standard error names the page.
bool TextPageWriter::WriteUnreadable(const Findings&, std::string_view, platform::ByteSink&) const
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
        // The columns before the target gathered at once: a column is as wide as the widest of
        // its numbers (at most 20 characters) or its head.
        char columns[kColumns];
        size_t n = Right(nCount, mCountWidth, columns);
        columns[n++] = ' ';
        columns[n++] = ' ';
        n += Right(nPages, mPagesWidth, columns + n);
        columns[n++] = ' ';
        columns[n++] = ' ';
        mOut.Append(std::string_view(columns, n));
        mOut.Append(sTarget);
        mOut.Append('\n');
    }

private:
    static constexpr size_t kColumns = 64;

    // n right-aligned to nWidth at p (room for both); the bytes written.
    static size_t Right(int64_t n, size_t nWidth, char* p)
    {
        char digits[24];
        const size_t nDigits
            = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
        const size_t nFill = nDigits < nWidth ? nWidth - nDigits : 0;
        std::memset(p, ' ', nFill);
        std::memcpy(p + nFill, digits, nDigits);
        return nFill + nDigits;
    }

    SinkWriter& mOut;
    bool mFirst = true;
    size_t mCountWidth = 0;
    size_t mPagesWidth = 0;
};

// One page's entries alone in the summary: each kind's title with its number of entries; for a
// kind with entries its column head and per entry the count right-aligned to the widest (at
// least the head's), the page count 1 in its column, the target and the line end.
class InventoryTextMeasure final : public OutputMeasure
{
public:
    int64_t FixedBytes(const Findings&) const override
    {
        static const int64_t nEmpty = PageBytes(Findings {});
        return nEmpty;
    }
    int64_t EntryBytes(std::string_view sText) const override
    {
        return static_cast<int64_t>(sText.size() + kGap.size() + kHead.size() + kGap.size() + 1);
    }
    int64_t ListBytes(const ListSize& list) const override
    {
        if (list.nEntries == 0)
            return 0;
        const int64_t nCountWidth
            = std::max(static_cast<int64_t>(kHead.size()), DecimalDigits(list.nMaxCount));
        const auto nHeadLine = static_cast<int64_t>(kGap.size() + kHead.size()
                                                    + std::string_view("  Ziel\n").size());
        return DecimalDigits(list.nEntries) - 1 + nCountWidth + nHeadLine + list.nEntryBytes
            + list.nEntries * nCountWidth;
    }
    int64_t PageBytes(const Findings& findings) const override
    {
        return PageSummaryBytes<InventoryText>(findings);
    }

private:
    // The column heads "Anzahl" and "Seiten" are as wide as each other; "  " between columns.
    static constexpr std::string_view kHead = "Seiten";
    static constexpr std::string_view kGap = "  ";
};

} // namespace

const OutputMeasure& TextPageWriter::InventoryMeasure() const
{
    static const InventoryTextMeasure measure;
    return measure;
}

platform::Status TextPageWriter::WriteInventory(InventorySource& inventory,
                                                platform::ByteSink& sink) const
{
    return WriteSummary<InventoryText>(inventory, sink);
}
