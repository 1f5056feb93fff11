/*
 * Writes the site check's page piece by piece, straight to the sink. Begin opens the page and a
 * table, ProblemAfter adds rows and counts them, LeftOut may put a note in between, and End closes
 * the table and draws the chart from the counts. Between these calls one table is open, so
 * whatever starts a new section closes the old table first. The counts are never reset, so an
 * object serves one report.
 */
#include "forms/HtmlProblemWriter.h"

#include "forms/HtmlDocument.h"
#include "forms/HtmlText.h"
#include "forms/ProblemTexts.h"
#include "platform/ByteSink.h"

#include <algorithm>
#include <string>

namespace {

// Five columns; the colspan of a page's head row and the cells of a problem's row have to match
// them.
constexpr std::string_view kProblemHead
    = "<thead><tr><th class=\"n\">Zeile</th><th class=\"n\">Spalte</th><th>Ziel</th>"
      "<th>Problem</th><th>Gesucht</th></tr></thead>\n";

void AppendPageLink(std::string& s, const std::string& sPage, const ReportContext& context)
{
    s += "<a href=\"";
    s += FileLink(sPage, context.sReportFolder, context.sCurrentFolder);
    s += "\">";
    AppendHtmlText(s, sPage);
    s += "</a>";
}

} // namespace

bool HtmlProblemWriter::Begin(platform::ByteSink& sink) const
{
    std::string s;
    AppendHtmlHead(s, mContext.bSummary ? "Linzor – Prüfung und Übersicht" : "Linzor – Prüfung");
    s += "<section class=\"check\">\n<h2>Probleme nach Seite</h2>\n"
         "<table class=\"problems sortable filter\">";
    s += kProblemHead;
    return sink.Write(s);
}

bool HtmlProblemWriter::ProblemAfter(const CheckProblem& p, const CheckProblem* previous,
                                     platform::ByteSink& sink) const
{
    // Counted before anything is written, so a failed write does not lower the number in the
    // chart.
    ++mCounts[static_cast<size_t>(p.kind)];
    std::string s;
    if (p.kind == ProblemKind::OrphanPage) {
        // The orphans come in one piece of their own, after all else.
        if (!previous)
            s += "</table>\n<h2>Verwaiste Seiten</h2>\n<p>Keine andere Seite verweist auf "
                 "diese:</p>\n<table class=\"orphans sortable filter\"><thead><tr><th>Seite</th>"
                 "</tr></thead>\n<tbody>\n";
        s += "<tr><td class=\"t\">";
        AppendPageLink(s, p.sPage, mContext);
        s += "</td></tr>\n";
        return sink.Write(s);
    }
    // So do the remote check's findings, before the orphans.
    if (!previous && IsRemoteKind(p.kind)) {
        s += "</table>\n<h2>Entfernte Verweise</h2>\n<table class=\"problems remote sortable "
             "filter\">";
        s += kProblemHead;
    }
    // A new piece names its page even if an earlier piece ended on the same one, because it cannot
    // know that. Opening a tbody implicitly ends the one before.
    if (!previous || previous->sPage != p.sPage) {
        s += "<tbody><tr class=\"g\"><th colspan=\"5\">";
        AppendPageLink(s, p.sPage, mContext);
        s += "</th></tr>\n";
    }
    s += "<tr class=\"p\" data-kind=\"";
    s += std::to_string(static_cast<int>(p.kind));
    s += "\">";
    AppendNumberCell(s, p.nLine);
    AppendNumberCell(s, p.nColumn);
    s += "<td class=\"t\">";
    AppendHtmlText(s, p.sTarget);
    s += "</td><td>";
    AppendHtmlText(s, ProblemTitle(p.kind));
    s += "</td><td class=\"t\">";
    AppendHtmlText(s, ProblemDetail(p));
    s += "</td></tr>\n";
    return sink.Write(s);
}

bool HtmlProblemWriter::LeftOut(int64_t nPieces, int64_t nBytes, platform::ByteSink& sink) const
{
    // The empty table opened at the end is there for the next closing tag, which a following
    // section or End writes without knowing about the note.
    return sink.Write("</table>\n<p class=\"note\">Gekürzt, damit die Seite schnell öffnet: "
                      + std::to_string(nPieces) + " weitere Teile der Liste (je Seite einer, "
                      + std::to_string(nBytes)
                      + " Bytes) sind ausgelassen; gezählt sind sie oben. Alle nennt "
                        "<code>linzor-report --check PFAD …</code> (als Text, "
                        "<code>--format json</code> oder <code>--format sarif</code>).</p>\n"
                        "<table class=\"problems\">");
}

bool HtmlProblemWriter::End(platform::ByteSink& sink) const
{
    std::string s = "</table>\n<div class=\"overview\">\n<h2>Probleme nach Art</h2>\n";
    // Complete only once the other calls are over, which is why the chart is written last. Counts
    // of 3, 0 and 5 give nAll 8 and nMax 5, and two rows.
    int64_t nAll = 0, nMax = 0;
    for (const auto& n : mCounts) {
        nAll += n.load();
        nMax = std::max<int64_t>(nMax, n.load());
    }
    if (nAll == 0) {
        s += "<p class=\"none\">Keine Probleme gefunden.</p>\n";
    } else {
        s += "<table class=\"chart kinds\"><thead><tr><th>Problem</th><th></th>"
             "<th class=\"n\">Anzahl</th></tr></thead>\n<tbody>\n";
        for (int k = 0; k < kProblemKinds; ++k) {
            const int64_t n = mCounts[static_cast<size_t>(k)].load();
            if (n == 0)
                continue;
            s += "<tr><td>";
            AppendHtmlText(s, ProblemTitle(static_cast<ProblemKind>(k)));
            s += "</td><td class=\"bar\">";
            AppendBar(s, n, nMax);
            s += "</td>";
            AppendNumberCell(s, n);
            s += "</tr>\n";
        }
        s += "</tbody></table>\n";
    }
    s += "</div>\n</section>\n";
    // With a summary to come the page stays open; HtmlPageWriter adds its section and the end.
    if (!mContext.bSummary)
        AppendHtmlEnd(s);
    return sink.Write(s);
}
