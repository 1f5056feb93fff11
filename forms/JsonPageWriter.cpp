/*
 * Writes pages and inventory entries as JSON Lines and predicts how many bytes they take.
 * WriteLine is the one place that lays out a page's line, whether scanned, refused or unreadable,
 * and JsonMeasure runs it against a counting sink for exact sizes. For entries still being
 * gathered, the measures add up sizes by formula instead, so those formulas must change along with
 * the text written. InventoryJson and InventoryJsonMeasure are the same pair for the summary.
 */
#include "forms/JsonPageWriter.h"

#include "analysis/SinkWriter.h"
#include "forms/CountingSink.h"
#include "forms/JsonText.h"
#include "forms/SummaryWriting.h"
#include "text/Text.h"

namespace {

// Shared by WriteCounted and JsonMeasure::EntryBytes, so that the text written and the size
// predicted stay in step.
constexpr std::string_view kTargetKey = "{\"target\":";
constexpr std::string_view kCountKey = ",\"count\":";

const char* OutcomeName(PageOutcome outcome)
{
    // Without a default, a compiler can warn when an outcome is added and not named here.
    switch (outcome) {
    case PageOutcome::NotFound:
        return "not_found";
    case PageOutcome::Empty:
        return "empty";
    case PageOutcome::TooLarge:
        return "too_large";
    case PageOutcome::Scanned:
        break;
    }
    return "scanned";
}

// sKey brings its own comma, quotes and colon. An empty list is still written, as "[]", so the key
// is present in every page's line.
void WriteCounted(std::string_view sKey, const TargetList& list, SinkWriter& out)
{
    out.Append(sKey);
    out.Append('[');
    bool bFirst = true;
    for (const CountedTarget& t : list) {
        if (!bFirst)
            out.Append(',');
        bFirst = false;
        out.Append(kTargetKey);
        WriteJsonText(t.sTarget, out);
        out.Append(kCountKey);
        out.Append(text::DecimalText(t.nCount));
        out.Append('}');
    }
    out.Append(']');
}

// sReason: for a page that was not read, why; nullptr for the others, whose line has none.
void WriteLine(const Findings& findings, std::string_view sOutcome, SinkWriter& out,
               const std::string_view* sReason = nullptr)
{
    out.Append("{\"file\":");
    WriteJsonText(findings.sFile, out);
    out.Append(",\"outcome\":\"");
    out.Append(sOutcome);
    out.Append('"');
    // The pointer tells "no reason" from an empty one, which would still be written as an empty
    // string.
    if (sReason) {
        out.Append(",\"reason\":");
        WriteJsonText(*sReason, out);
    }
    // Decided by the outcome in findings, not by sOutcome: the latter can be a word without a
    // PageOutcome, such as "report_too_large".
    if (findings.outcome != PageOutcome::NotFound) {
        out.Append(",\"length\":");
        out.Append(text::DecimalText(findings.nLength));
    }
    WriteCounted(",\"links\":", findings.links, out);
    WriteCounted(",\"images\":", findings.images, out);
    WriteCounted(",\"css\":", findings.css, out);
    out.Append(findings.bScriptTags ? ",\"script_tags\":true" : ",\"script_tags\":false");
    out.Append(",\"scripts\":[");
    bool bFirst = true;
    for (const ScriptEntry& e : findings.scripts) {
        if (!bFirst)
            out.Append(',');
        bFirst = false;
        if (e.kind == ScriptEntry::Kind::Source) {
            out.Append("{\"source\":");
            // A source has just its text; the other entries are written as a function with its
            // parameters.
            WriteJsonText(e.sText, out);
        } else {
            out.Append("{\"function\":");
            WriteJsonText(e.sText, out);
            out.Append(",\"parameters\":");
            WriteJsonText(e.sParameters, out);
        }
        out.Append('}');
    }
    out.Append(']');
    // Zero is a valid offset, so a negative one marks a page that did not come from a record.
    if (findings.record.nOffset >= 0) {
        // A record's page: where it came from.
        out.Append(",\"record\":{\"uri\":");
        WriteJsonText(findings.sFile, out);
        out.Append(",\"date\":");
        WriteJsonText(findings.record.sDate, out);
        out.Append(",\"offset\":");
        out.Append(text::DecimalText(findings.record.nOffset));
        out.Append(",\"length\":");
        out.Append(text::DecimalText(findings.record.nLength));
        out.Append('}');
    }
    out.Append("}\n");
}

class JsonMeasure final : public OutputMeasure
{
public:
    int64_t FixedBytes(const Findings& findings) const override
    {
        // script_tags true, the shorter of the two.
        Findings head = findings.Head();
        head.bScriptTags = true;
        return PageBytes(head);
    }
    int64_t EntryBytes(std::string_view sText) const override
    {
        // Everything but the digits of the count, which ListBytes adds; the 1 is the closing
        // brace. For "a.html" that is 10 + 9 + 1 and 8 for the quoted text, 28 in all.
        return static_cast<int64_t>(kTargetKey.size() + kCountKey.size() + 1)
            + JsonTextBytes(sText);
    }
    int64_t ListBytes(const ListSize& list) const override
    {
        // The entries with their counts, and a comma between two.
        if (list.nEntries == 0)
            return 0;
        // Two entries of 28 bytes with the counts 3 and 12 make 56 + 3 + 1 = 60.
        return list.nEntryBytes + list.nCountDigits + list.nEntries - 1;
    }
    int64_t PageBytes(const Findings& findings) const override
    {
        CountingSink counter;
        SinkWriter out(counter);
        WriteLine(findings, OutcomeName(findings.outcome), out);
        // Must precede Bytes(), so that anything the writer still holds has reached the counter.
        out.Finish();
        return counter.Bytes();
    }
};

} // namespace

const OutputMeasure& JsonPageWriter::Measure() const
{
    // One object for all writers will do, as it has no state; being static, it outlives the
    // reference handed out.
    static const JsonMeasure measure;
    return measure;
}

// The unnamed flag is bFramed: a line looks the same with or without a frame.
bool JsonPageWriter::WritePage(const Findings& findings, bool, platform::ByteSink& sink) const
{
    SinkWriter out(sink);
    WriteLine(findings, OutcomeName(findings.outcome), out);
    return out.Finish();
}

bool JsonPageWriter::WriteRefused(const Findings& findings, platform::ByteSink& sink) const
{
    SinkWriter out(sink);
    // The outcome in the head is left as it is, so the length is still written unless that outcome
    // is NotFound.
    WriteLine(findings.Head(), "report_too_large", out);
    return out.Finish();
}

bool JsonPageWriter::WriteUnreadable(const Findings& findings, std::string_view sReason,
                                     platform::ByteSink& sink) const
{
    SinkWriter out(sink);
    Findings head = findings.Head();
    head.outcome = PageOutcome::NotFound; // no length: none was read
    WriteLine(head, "unreadable", out, &sReason);
    return out.Finish();
}

namespace {

// One line {"kind", "target", "count", "pages"} per entry.
class InventoryJson final : public InventoryVisitor
{
public:
    // Keeps a reference: the writer must outlive the visitor, and finishing it is left to its
    // owner.
    explicit InventoryJson(SinkWriter& out) : mOut(out) { }

    // No headings in this form; each line names its kind itself.
    void Section(TargetKind, int64_t, int64_t, int64_t) override { }

    // The fixed text here is mirrored by kFixed in InventoryJsonMeasure; a key added to one
    // belongs in the other.
    void Entry(TargetKind kind, std::string_view sTarget, int64_t nCount, int64_t nPages) override
    {
        mOut.Append("{\"kind\":\"");
        mOut.Append(KindName(kind));
        mOut.Append("\",\"target\":");
        WriteJsonText(sTarget, mOut);
        mOut.Append(kCountKey);
        mOut.Append(text::DecimalText(nCount));
        mOut.Append(",\"pages\":");
        mOut.Append(text::DecimalText(nPages));
        mOut.Append("}\n");
    }

private:
    SinkWriter& mOut;
};

// One page's entries alone in the summary. The kind's name is charged at its shortest
// ("css") while the page is scanned, where a list does not say its kind; the whole summary of
// the page is measured exactly once the scan is done.
class InventoryJsonMeasure final : public OutputMeasure
{
public:
    // A page has no line of its own in the summary, so one without entries costs nothing.
    int64_t FixedBytes(const Findings&) const override { return 0; }
    int64_t EntryBytes(std::string_view sText) const override
    {
        // The text of Entry without kind, target and count; "pages" is 1 because a single page is
        // measured. With "a.html" this gives 41 + 8 = 49.
        constexpr std::string_view kFixed = "{\"kind\":\"\",\"target\":,\"count\":,\"pages\":1}\n";
        return static_cast<int64_t>(kFixed.size()) + JsonTextBytes(sText);
    }
    int64_t ListBytes(const ListSize& list) const override
    {
        constexpr int64_t kShortestKind = 3;
        // No commas to add, since kFixed already holds the line break. One "css" entry of 49 bytes
        // with a one-digit count makes 49 + 1 + 3 = 53, the exact line; a longer kind name is
        // undercounted until PageBytes measures it.
        return list.nEntryBytes + list.nCountDigits + list.nEntries * kShortestKind;
    }
    int64_t PageBytes(const Findings& findings) const override
    {
        return PageSummaryBytes<InventoryJson>(findings);
    }
};

} // namespace

const OutputMeasure& JsonPageWriter::InventoryMeasure() const
{
    static const InventoryJsonMeasure measure;
    return measure;
}

platform::Status JsonPageWriter::WriteInventory(InventorySource& inventory,
                                                platform::ByteSink& sink) const
{
    return WriteSummary<InventoryJson>(inventory, sink);
}
