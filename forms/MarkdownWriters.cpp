/*
 * Renders a run's summary and the site check's problems as Markdown tables that share one CI job
 * summary. The summary writer lets the inventory visit a facts collector, finishes it, and builds
 * the document in one string for a single write. The problem writer streams instead: Begin opens
 * the table, Problem adds a row and counts its kind, and End turns those counts into a closing
 * table, so it belongs after the last row. The context flags decide how many bytes each may take.
 */
#include "forms/MarkdownWriters.h"

#include "forms/MarkdownText.h"
#include "forms/ProblemTexts.h"
#include "forms/SummaryFacts.h"
#include "platform/ByteSink.h"

#include <string>

namespace {

constexpr TargetKind kKinds[]
    = { TargetKind::Link, TargetKind::Image, TargetKind::Css, TargetKind::Script };

// What the headings, the counts, the most named and the notes of a summary take at most
// (50 targets of 300 bytes, escaped, per kind, and the rest), besides the rows of the tables.
constexpr size_t kSummaryFrameBytes = size_t(200) << 10;
// What the check's beginning, counts and note take at most.
constexpr size_t kCheckFrameBytes = size_t(8) << 10;
// Of the job summary, the check's share when the summary follows.
constexpr size_t kCheckShare = size_t(600) << 10;
// How many of the most named a kind's table shows.
constexpr size_t kTopShown = 20;

// The limit holds for the raw text, before escaping, so the cell can grow past nMaxBytes: a "*"
// takes two bytes, a "<" four. The ellipsis appears only when something was cut.
void AppendCut(std::string& s, std::string_view sText, size_t nMaxBytes)
{
    const std::string_view sShown = CutBeforeSequence(sText, nMaxBytes);
    AppendMarkdownText(s, sShown);
    if (sShown.size() < sText.size())
        s += "…";
}

// Gives the base class this form's row layout; the kind is ignored because the tables of all kinds
// have the same columns.
class MarkdownSummaryFacts final : public SummaryFacts
{
public:
    using SummaryFacts::SummaryFacts;

protected:
    void AppendRow(std::string& s, TargetKind, std::string_view sTarget, int64_t nCount,
                   int64_t nPages) const override
    {
        s += "| ";
        s += std::to_string(nCount);
        s += " | ";
        s += std::to_string(nPages);
        s += " | ";
        AppendCut(s, sTarget, kRowTargetBytes);
        s += " |\n";
    }
};

constexpr std::string_view kTargetsHead = "| Anzahl | Seiten | Ziel |\n| ---: | ---: | --- |\n";

} // namespace

// Alone 1048576 - 8192 = 1040384 bytes; after a check 1048576 - 614400 - 8192 = 425984, so that
// both parts fit one job summary.
size_t MarkdownPageWriter::MaxBytes() const
{
    return mContext.bCheck ? kJobSummaryBytes - kCheckShare - kCheckFrameBytes
                           : kJobSummaryBytes - kCheckFrameBytes;
}

platform::Status MarkdownPageWriter::WriteInventory(InventorySource& inventory,
                                                    platform::ByteSink& sink) const
{
    // What remains after the frame is divided by the four kinds of kKinds: (1040384 - 204800) / 4
    // = 208896 bytes alone, 55296 after a check.
    MarkdownSummaryFacts facts((MaxBytes() - kSummaryFrameBytes) / 4);
    if (platform::Status status = inventory.Visit(facts); !status.ok())
        return status;
    facts.Finish();
    // The blank line ends the check's last table or paragraph before this heading.
    std::string s = mContext.bCheck ? "\n" : "";
    s += "## Linzor: Übersicht der Ziele\n\n| Art | Ziele | Verweise |\n| --- | ---: | ---: |\n";
    for (const TargetKind kind : kKinds) {
        // Kinds() is indexed by the enum's value, while kKinds sets the order shown.
        const SummaryFacts::Kind& k = facts.Kinds()[static_cast<size_t>(kind)];
        s += "| ";
        AppendMarkdownText(s, KindTitle(kind));
        s += " | " + std::to_string(k.nEntries) + " | " + std::to_string(k.nReferences) + " |\n";
    }
    bool bLeftOut = false;
    for (const TargetKind kind : kKinds) {
        const SummaryFacts::Kind& k = facts.Kinds()[static_cast<size_t>(kind)];
        // An empty kind keeps its zero row in the table above but gets no section of its own.
        if (k.nEntries == 0)
            continue;
        s += "\n### ";
        AppendMarkdownText(s, KindTitle(kind));
        s += ": die meistgenannten\n\n";
        s += kTargetsHead;
        for (size_t i = 0; i < k.top.size() && i < kTopShown; ++i) {
            const SummaryFacts::Top& t = k.top[i];
            s += "| " + std::to_string(t.nCount) + " | " + std::to_string(t.nPages) + " | ";
            AppendMarkdownText(s, t.sTarget);
            // The facts hand over this target already cut, so the flag, not a length, decides on
            // the ellipsis.
            if (t.bCut)
                s += "…";
            s += " |\n";
        }
        s += "\n### ";
        AppendMarkdownText(s, KindTitle(kind));
        s += ": alle " + std::to_string(k.nEntries) + "\n\n";
        s += kTargetsHead;
        s += k.sRows;
        if (k.nLeftOut > 0) {
            s += "\n*" + std::to_string(k.nLeftOut) + " weitere ausgelassen.*\n";
            bLeftOut = true;
        }
    }
    if (bLeftOut)
        s += "\n> Gekürzt, damit die Übersicht in die Zusammenfassung eines CI-Laufs (1 MiB) "
             "passt. Alle Ziele nennt `linzor-report --summary PFAD …`.\n";
    if (!sink.Write(s))
        return platform::Status::Ok(); // a failed write is the sink's to tell
    return platform::Status::Ok();
}

bool MarkdownProblemWriter::Begin(platform::ByteSink& sink) const
{
    return sink.Write("## Linzor: Prüfung\n\n| Seite | Zeile | Spalte | Ziel | Problem |\n"
                      "| --- | ---: | ---: | --- | --- |\n");
}

bool MarkdownProblemWriter::Problem(const CheckProblem& p, platform::ByteSink& sink) const
{
    // Counted before the write, so a row the sink refuses still counts. The counters are mutable
    // and atomic because this method is const yet changes them.
    ++mCounts[static_cast<size_t>(p.kind)];
    std::string s = "| ";
    AppendCut(s, p.sPage, SummaryFacts::kRowTargetBytes);
    s += " | " + std::to_string(p.nLine) + " | " + std::to_string(p.nColumn) + " | ";
    AppendCut(s, p.sTarget, SummaryFacts::kRowTargetBytes);
    s += " | ";
    AppendMarkdownText(s, ProblemTitle(p.kind));
    s += ": ";
    AppendCut(s, ProblemDetail(p), SummaryFacts::kRowTargetBytes);
    s += " |\n";
    return sink.Write(s);
}

size_t MarkdownProblemWriter::MaxBytes() const
{
    // With a summary 614400 - 8192 = 606208 bytes; the frame held back is for the heading, the
    // counts and the note of LeftOut.
    return (mContext.bSummary ? kCheckShare : kJobSummaryBytes) - kCheckFrameBytes;
}

bool MarkdownProblemWriter::LeftOut(int64_t nPieces, int64_t nBytes, platform::ByteSink& sink) const
{
    // The empty line first ends the table, else the note would become one more row.
    return sink.Write("\n> Gekürzt: die Probleme von " + std::to_string(nPieces)
                      + " weiteren Seiten (" + std::to_string(nBytes)
                      + " Bytes) sind ausgelassen, damit die Liste in die Zusammenfassung eines "
                        "CI-Laufs (1 MiB) passt. Alle nennt `linzor-report --check PFAD …`.\n");
}

bool MarkdownProblemWriter::End(platform::ByteSink& sink) const
{
    std::string s = "\n### Probleme nach Art\n\n";
    int64_t nAll = 0;
    for (const auto& n : mCounts)
        nAll += n.load();
    if (nAll == 0) {
        s += "Keine Probleme gefunden.\n";
        return sink.Write(s);
    }
    s += "| Problem | Anzahl |\n| --- | ---: |\n";
    // Walks the enum's values from 0, so they must run without gaps up to kProblemKinds; kinds
    // without a problem get no row.
    for (int k = 0; k < kProblemKinds; ++k)
        if (const int64_t n = mCounts[static_cast<size_t>(k)].load(); n > 0) {
            s += "| ";
            AppendMarkdownText(s, ProblemTitle(static_cast<ProblemKind>(k)));
            s += " | " + std::to_string(n) + " |\n";
        }
    return sink.Write(s);
}
