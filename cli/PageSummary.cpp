/*
 * Shows one page's findings to an InventoryVisitor as an inventory, without building one. Visit
 * sends links, images, css and then scripts, each as a Section call with its totals followed by
 * its entries. The lists are passed on in the order they already have; the scripts are first
 * counted and ordered here.
 */
#include "cli/PageSummary.h"

#include "analysis/CountingRule.h"

#include <algorithm>
#include <vector>

namespace {

const std::vector<CountedTarget>& ListOf(const Findings& findings, TargetKind kind)
{
    switch (kind) {
    case TargetKind::Link:
        return findings.links;
    case TargetKind::Image:
        return findings.images;
    case TargetKind::Css:
    case TargetKind::Script:
        break;
    }
    return findings.css;
}

// Two passes, because Section takes the totals before the first Entry. Both skip empty targets, so
// the number announced is the number sent: counts 3 and 5 beside an empty target give 2 entries
// and a maximum of 5.
void VisitList(const std::vector<CountedTarget>& list, TargetKind kind, InventoryVisitor& visitor)
{
    int64_t nEntries = 0, nMaxCount = 0;
    for (const auto& t : list) {
        if (t.sTarget.empty())
            continue;
        ++nEntries;
        nMaxCount = std::max(nMaxCount, t.nCount);
    }
    visitor.Section(kind, nEntries, nMaxCount, nEntries > 0 ? 1 : 0);
    for (const auto& t : list)
        if (!t.sTarget.empty())
            visitor.Entry(kind, t.sTarget, t.nCount, 1);
}

void VisitScripts(const std::vector<ScriptEntry>& scripts, InventoryVisitor& visitor)
{
    // The scripts' texts one after another, counted where they stand: the counter gives them
    // in the inventory's order, a text named twice once with its count.
    size_t nBytes = 0;
    for (const ScriptEntry& e : scripts)
        nBytes += InventoryTargetBytes(e);
    std::string sTexts;
    sTexts.reserve(nBytes);
    for (const ScriptEntry& e : scripts)
        AppendInventoryTarget(e, sTexts);
    // The counter looks into sTexts, which therefore is filled completely before and must not
    // change or go while the counter is used.
    OccurrenceCounter counter(OccurrenceCounter::Texts::Viewed);
    size_t nAt = 0;
    for (const ScriptEntry& e : scripts) {
        // Must be exactly what AppendInventoryTarget added for this entry, or every later text is
        // cut wrongly: lengths 5 and 7 start at 0 and 5.
        const size_t n = InventoryTargetBytes(e);
        counter.Count(std::string_view(sTexts).substr(nAt, n));
        nAt += n;
    }
    int64_t nMax = 0;
    for (size_t i = 0; i < counter.Size(); ++i)
        nMax = std::max(nMax, counter.CountAt(static_cast<uint32_t>(i)));
    const auto nEntries = static_cast<int64_t>(counter.Size());
    visitor.Section(TargetKind::Script, nEntries, nMax, nMax);
    for (const uint32_t i : counter.Order())
        visitor.Entry(TargetKind::Script, counter.TextAt(i), counter.CountAt(i),
                      counter.CountAt(i));
}

} // namespace

platform::Status PageSummary::Visit(InventoryVisitor& visitor)
{
    static const Findings kNothing;
    // A page with another outcome still gets its four sections, each with no entries.
    const Findings& findings = mFindings.outcome == PageOutcome::Scanned ? mFindings : kNothing;
    for (const TargetKind kind : { TargetKind::Link, TargetKind::Image, TargetKind::Css })
        VisitList(ListOf(findings, kind), kind, visitor);
    VisitScripts(findings.scripts, visitor);
    return platform::Status::Ok();
}
