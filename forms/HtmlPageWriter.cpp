/*
 * Builds the HTML summary in two phases. The inventory is first visited to its end, which fills an
 * HtmlSummaryFacts with counts, top lists, page buckets and ready-made table rows; the Append
 * helpers then turn these facts into markup that goes to the sink. Nothing is written before the
 * visit has succeeded, so a failed visit adds nothing to the page. Facts are looked up in Kinds()
 * by the enum value of the kind, while the sections follow the order of kKinds.
 */
#include "forms/HtmlPageWriter.h"

#include "forms/HtmlDocument.h"
#include "forms/HtmlText.h"
#include "forms/SummaryFacts.h"

#include <algorithm>

namespace {

// The order of the kinds on the page: rows of the totals, sections, and column heads of the
// distribution. The values also serve as indexes into Kinds(), so a kind added here needs its slot
// there.
constexpr TargetKind kKinds[]
    = { TargetKind::Link, TargetKind::Image, TargetKind::Css, TargetKind::Script };

class HtmlSummaryFacts final : public SummaryFacts
{
public:
    using SummaryFacts::SummaryFacts;

protected:
    // The cells stand in the order of the heads WriteInventory puts above them: Anzahl, Seiten,
    // Ziel. Change both together.
    void AppendRow(std::string& sOut, TargetKind, std::string_view sTarget, int64_t nCount,
                   int64_t nPages) const override
    {
        sOut += "<tr>";
        AppendNumberCell(sOut, nCount);
        AppendNumberCell(sOut, nPages);
        sOut += "<td class=\"t\">";
        // The limit counts bytes of the target before escaping, so the cell can come out longer
        // than kRowTargetBytes.
        AppendHtmlTextCut(sOut, sTarget, kRowTargetBytes);
        sOut += "</td></tr>\n";
    }
};

void AppendTotals(std::string& s, const SummaryFacts& facts)
{
    s += "<table class=\"totals\"><thead><tr><th>Art</th><th class=\"n\">Ziele</th>"
         "<th class=\"n\">Verweise</th></tr></thead>\n<tbody>\n";
    for (const TargetKind kind : kKinds) {
        const SummaryFacts::Kind& k = facts.Kinds()[static_cast<size_t>(kind)];
        s += "<tr><td>";
        AppendHtmlText(s, KindTitle(kind));
        s += "</td>";
        AppendNumberCell(s, k.nEntries);
        AppendNumberCell(s, k.nReferences);
        s += "</tr>\n";
    }
    s += "</tbody></table>\n";
}

void AppendTop(std::string& s, const SummaryFacts& facts)
{
    s += "<h2>Die meistgenannten Ziele</h2>\n";
    for (const TargetKind kind : kKinds) {
        const SummaryFacts::Kind& k = facts.Kinds()[static_cast<size_t>(kind)];
        // Skipping the kind here also keeps top.front() below from being taken of an empty list.
        if (k.top.empty())
            continue;
        s += "<h3>";
        AppendHtmlText(s, KindTitle(kind));
        s += ": die ";
        s += std::to_string(k.top.size());
        s += " meistgenannten</h3>\n<table class=\"chart top sortable\" data-kind=\"";
        s += KindName(kind);
        s += "\"><thead><tr><th>Ziel</th><th></th><th class=\"n\">Anzahl</th>"
             "<th class=\"n\">Seiten</th></tr></thead>\n<tbody>\n";
        for (const SummaryFacts::Top& t : k.top) {
            s += "<tr><td class=\"t\">";
            AppendHtmlText(s, t.sTarget);
            // sTarget itself does not show that it was shortened; the flag does, so the mark is
            // added here.
            if (t.bCut)
                s += "…";
            s += "</td><td class=\"bar\">";
            // The first entry's count is the full scale, which relies on the largest coming first:
            // with counts 40 and 10, the second bar is drawn as 10 of 40.
            AppendBar(s, t.nCount, k.top.front().nCount);
            s += "</td>";
            AppendNumberCell(s, t.nCount);
            AppendNumberCell(s, t.nPages);
            s += "</tr>\n";
        }
        s += "</tbody></table>\n";
    }
}

void AppendDistribution(std::string& s, const SummaryFacts& facts)
{
    std::array<int64_t, SummaryFacts::kBuckets> all {};
    // One past the highest bucket that holds anything. With only buckets 0 and 3 filled it ends at
    // 4: rows 0 to 3 are written, the empty 1 and 2 among them, and the empty tail is dropped.
    size_t nLast = 0;
    for (const SummaryFacts::Kind& k : facts.Kinds())
        for (size_t b = 0; b < SummaryFacts::kBuckets; ++b) {
            all[b] += k.pagesBuckets[b];
            if (k.pagesBuckets[b] > 0)
                nLast = std::max(nLast, b + 1);
        }
    // No target in any bucket means no table, and past this point nMax is above zero.
    if (nLast == 0)
        return;
    const int64_t nMax = *std::max_element(all.begin(), all.end());
    s += "<h2>Ziele nach der Zahl der Seiten, die sie nennen</h2>\n"
         "<table class=\"chart pages\"><thead><tr><th>Seiten</th><th></th>"
         "<th class=\"n\">Ziele</th>";
    for (const TargetKind kind : kKinds) {
        s += "<th class=\"n\">";
        AppendHtmlText(s, KindTitle(kind));
        s += "</th>";
    }
    s += "</tr></thead>\n<tbody>\n";
    for (size_t b = 0; b < nLast; ++b) {
        const auto [nLow, nHigh] = SummaryFacts::BucketRange(b);
        s += "<tr><td class=\"n\">";
        s += std::to_string(nLow);
        // A bucket that covers a single number of pages shows that number alone, not a range such
        // as "1–1".
        if (nHigh != nLow) {
            s += "–";
            s += std::to_string(nHigh);
        }
        s += "</td><td class=\"bar\">";
        AppendBar(s, all[b], nMax);
        s += "</td>";
        AppendNumberCell(s, all[b]);
        // These cells follow the order of Kinds(), the heads above that of kKinds. The two orders
        // must agree for a number to stand under its own kind.
        for (const SummaryFacts::Kind& k : facts.Kinds())
            AppendNumberCell(s, k.pagesBuckets[b]);
        s += "</tr>\n";
    }
    s += "</tbody></table>\n";
}

void AppendLargestPages(std::string& s, const std::vector<PageWeight>& pages,
                        const ReportContext& context)
{
    if (pages.empty())
        return;
    s += "<h2>Die Seiten mit den meisten Verweisen</h2>\n<table class=\"chart largest "
         "sortable\"><thead><tr><th>Seite</th><th></th><th class=\"n\">Verweise</th>"
         "<th class=\"n\">Bytes</th></tr></thead>\n<tbody>\n";
    for (const PageWeight& page : pages) {
        s += "<tr><td class=\"t\"><a href=\"";
        // The link needs no HTML escaping: FileLink leaves only letters, digits, "-._~/" and
        // percent signs.
        s += FileLink(page.sPage, context.sReportFolder, context.sCurrentFolder);
        s += "\">";
        AppendHtmlText(s, page.sPage);
        s += "</a></td><td class=\"bar\">";
        // As in AppendTop, the first page sets the scale and so must be the one with the most
        // references.
        AppendBar(s, page.nReferences, pages.front().nReferences);
        s += "</td>";
        AppendNumberCell(s, page.nReferences);
        AppendNumberCell(s, page.nBytes);
        s += "</tr>\n";
    }
    s += "</tbody></table>\n";
}

} // namespace

platform::Status HtmlPageWriter::WriteInventory(InventorySource& inventory,
                                                platform::ByteSink& sink) const
{
    // The stretches a summary may be written in at once each see only their own entries:
    // the charts need them all, so one visitor visits them.
    HtmlSummaryFacts facts(kTableBytes);
    if (platform::Status status = inventory.Visit(facts); !status.ok())
        return status;
    // Has to come after the last entry and before the first look at Kinds().
    facts.Finish();
    SinkWriter out(sink);
    std::string s;
    // After a site check the page is already open, left so by HtmlProblemWriter::End; a second
    // head would land in its middle.
    if (!mContext.bCheck)
        AppendHtmlHead(s, "Linzor – Übersicht");
    s += "<section class=\"summary\">\n<h2>Übersicht der Ziele</h2>\n";
    AppendTotals(s, facts);
    AppendTop(s, facts);
    AppendDistribution(s, facts);
    AppendLargestPages(s, inventory.LargestPages(), mContext);
    s += "<h2>Alle Ziele</h2>\n";
    out.Append(s);
    for (const TargetKind kind : kKinds) {
        const SummaryFacts::Kind& k = facts.Kinds()[static_cast<size_t>(kind)];
        s.clear();
        s += "<h3>";
        AppendHtmlText(s, KindTitle(kind));
        s += ": ";
        s += std::to_string(k.nEntries);
        s += "</h3>\n";
        // The same test guards the closing tags below, so a kind without rows gets its heading but
        // no table.
        if (k.nRows > 0) {
            s += "<table class=\"targets sortable filter\" data-kind=\"";
            s += KindName(kind);
            s += "\"><thead><tr><th class=\"n\">Anzahl</th><th class=\"n\">Seiten</th>"
                 "<th>Ziel</th></tr></thead>\n<tbody>\n";
        }
        out.Append(s);
        // Already markup, escaped by AppendRow; escaping it again would show the tags as text. It
        // goes out directly, without a copy through s.
        out.Append(k.sRows);
        // What s held has been appended; without this the heading would be written a second time.
        s.clear();
        if (k.nRows > 0)
            s += "</tbody></table>\n";
        if (k.nLeftOut > 0) {
            s += "<p class=\"note\">Gezeigt sind die ersten ";
            s += std::to_string(k.nRows);
            s += " von ";
            s += std::to_string(k.nEntries);
            s += " Zielen; ";
            s += std::to_string(k.nLeftOut);
            s += " sind ausgelassen, damit die Seite im Browser handlich bleibt. Alle nennt "
                 "<code>linzor-report --summary PFAD …</code> (als Text) oder "
                 "<code>linzor-report --summary --format json PFAD …</code>.</p>\n";
        }
        out.Append(s);
    }
    s.clear();
    s += "</section>\n";
    // Written whether or not the head was, since a check followed by a summary leaves the end of
    // the page to this method.
    AppendHtmlEnd(s);
    out.Append(s);
    out.Finish(); // a failed write is the sink's to tell
    return platform::Status::Ok();
}
