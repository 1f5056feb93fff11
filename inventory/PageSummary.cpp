#include "inventory/PageSummary.h"

#include "analysis/CountingRule.h"

#include <algorithm>
#include <vector>

namespace {

template<class List> void VisitList(const List& list, TargetKind kind, InventoryVisitor& visitor)
{
    int64_t nEntries = 0, nMaxCount = 0;
    for (const auto& t : list) {
        if (std::string_view(t.sTarget).empty())
            continue;
        ++nEntries;
        nMaxCount = std::max(nMaxCount, int64_t(t.nCount));
    }
    visitor.Section(kind, nEntries, nMaxCount, nEntries > 0 ? 1 : 0);
    for (const auto& t : list)
        if (const std::string_view sTarget(t.sTarget); !sTarget.empty())
            visitor.Entry(kind, sTarget, t.nCount, 1);
}

// A script's inventory text without a copy: the source, or "function ", the name, "(", the
// parameters and ")" one after another.
struct ScriptText
{
    std::string_view parts[5];
    size_t nParts = 0;

    explicit ScriptText(const ScriptEntry& e)
    {
        if (e.kind == ScriptEntry::Kind::Source) {
            parts[nParts++] = e.sText;
            return;
        }
        for (std::string_view s :
             { std::string_view("function "), std::string_view(e.sText), std::string_view("("),
               std::string_view(e.sParameters), std::string_view(")") })
            parts[nParts++] = s;
    }
};

// The two texts in exact byte order: below zero when a comes first, zero when they are equal.
int Compare(const ScriptText& a, const ScriptText& b)
{
    size_t i = 0, j = 0, nAt = 0, nBt = 0;
    for (;;) {
        while (i < a.nParts && nAt == a.parts[i].size()) {
            ++i;
            nAt = 0;
        }
        while (j < b.nParts && nBt == b.parts[j].size()) {
            ++j;
            nBt = 0;
        }
        if (i == a.nParts || j == b.nParts)
            return (i == a.nParts ? 0 : 1) - (j == b.nParts ? 0 : 1);
        const size_t n = std::min(a.parts[i].size() - nAt, b.parts[j].size() - nBt);
        if (const int c = a.parts[i].substr(nAt, n).compare(b.parts[j].substr(nBt, n)); c != 0)
            return c;
        nAt += n;
        nBt += n;
    }
}

// How x and y compare where each is followed by cEnd: decided (true, c set) unless one is the
// start of the other and the longer goes on with cEnd too, or they are equal (c 0, false).
bool CompareFollowed(std::string_view x, std::string_view y, unsigned char cEnd, int& c)
{
    const size_t n = std::min(x.size(), y.size());
    c = x.substr(0, n).compare(y.substr(0, n));
    if (c != 0)
        return true;
    if (x.size() == y.size())
        return false;
    const unsigned char cx = x.size() == n ? cEnd : static_cast<unsigned char>(x[n]);
    const unsigned char cy = y.size() == n ? cEnd : static_cast<unsigned char>(y[n]);
    c = cx < cy ? -1 : cx > cy ? 1 : 0;
    return c != 0;
}

// Two entries by their inventory texts. Two functions share "function ": their names decide,
// then their parameters, unless a name is the start of the other followed by "(".
int CompareEntries(const ScriptEntry& a, const ScriptEntry& b)
{
    if (a.kind == ScriptEntry::Kind::Function && b.kind == ScriptEntry::Kind::Function) {
        int c;
        if (CompareFollowed(a.sText, b.sText, '(', c))
            return c;
        if (a.sText.size() == b.sText.size()) {
            if (CompareFollowed(a.sParameters, b.sParameters, ')', c))
                return c;
            if (a.sParameters.size() == b.sParameters.size())
                return 0;
        }
    }
    return Compare(ScriptText(a), ScriptText(b));
}

// The entries' inventory order by their places, sorted without copying their texts. Function
// texts are short (a name and parameters of at most 80 bytes each), so a comparison costs
// little; sources are parts of the page, whose bytes bound what comparing them can cost.
std::vector<uint32_t> ScriptOrder(const ScriptEntryList& scripts)
{
    std::vector<uint32_t> order;
    order.reserve(scripts.size());
    for (size_t i = 0; i < scripts.size(); ++i)
        if (scripts[i].kind == ScriptEntry::Kind::Function || !scripts[i].sText.empty())
            order.push_back(static_cast<uint32_t>(i));
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return CompareEntries(scripts[a], scripts[b]) < 0; });
    return order;
}

// The same order through a counter of the texts copied one after another, whose sort costs
// about their length whatever their shapes: for sources longer together than a page.
void CountedScripts(const ScriptEntryList& scripts, InventoryVisitor& visitor)
{
    size_t nBytes = 0;
    for (const ScriptEntry& e : scripts)
        nBytes += InventoryTargetBytes(e);
    std::string sTexts;
    sTexts.reserve(nBytes);
    for (const ScriptEntry& e : scripts)
        AppendInventoryTarget(e, sTexts);
    OccurrenceCounter counter(OccurrenceCounter::Texts::Viewed);
    size_t nAt = 0;
    for (const ScriptEntry& e : scripts) {
        const size_t n = InventoryTargetBytes(e);
        counter.Count(std::string_view(sTexts).substr(nAt, n));
        nAt += n;
    }
    int64_t nMax = 0;
    for (size_t i = 0; i < counter.Size(); ++i)
        nMax = std::max(nMax, counter.CountAt(static_cast<uint32_t>(i)));
    visitor.Section(TargetKind::Script, static_cast<int64_t>(counter.Size()), nMax, nMax);
    for (const uint32_t i : counter.Order())
        visitor.Entry(TargetKind::Script, counter.TextAt(i), counter.CountAt(i),
                      counter.CountAt(i));
}

} // namespace

void VisitScripts(const ScriptEntryList& scripts, InventoryVisitor& visitor,
                  size_t nSortedSourceBytes)
{
    size_t nSourceBytes = 0;
    for (const ScriptEntry& e : scripts)
        if (e.kind == ScriptEntry::Kind::Source)
            nSourceBytes += e.sText.size();
    if (nSourceBytes > nSortedSourceBytes) {
        CountedScripts(scripts, visitor);
        return;
    }
    // Equal texts stand next to each other in the order: each run of them is one entry, counted
    // and named by pages as often as it stands.
    const std::vector<uint32_t> order = ScriptOrder(scripts);
    auto runEnd = [&](size_t i) {
        size_t j = i + 1;
        while (j < order.size() && CompareEntries(scripts[order[i]], scripts[order[j]]) == 0)
            ++j;
        return j;
    };
    int64_t nEntries = 0, nMax = 0;
    for (size_t i = 0; i < order.size();) {
        const size_t j = runEnd(i);
        ++nEntries;
        nMax = std::max(nMax, static_cast<int64_t>(j - i));
        i = j;
    }
    visitor.Section(TargetKind::Script, nEntries, nMax, nMax);
    std::string sText;
    for (size_t i = 0; i < order.size();) {
        const size_t j = runEnd(i);
        const ScriptEntry& e = scripts[order[i]];
        const auto n = static_cast<int64_t>(j - i);
        if (e.kind == ScriptEntry::Kind::Source) {
            visitor.Entry(TargetKind::Script, e.sText, n, n);
        } else {
            sText.clear();
            AppendInventoryTarget(e, sText);
            visitor.Entry(TargetKind::Script, sText, n, n);
        }
        i = j;
    }
}

platform::Status PageSummary::Visit(InventoryVisitor& visitor)
{
    static const Findings kNothing;
    const Findings& findings = mFindings.outcome == PageOutcome::Scanned ? mFindings : kNothing;
    VisitList(findings.links, TargetKind::Link, visitor);
    VisitList(findings.images, TargetKind::Image, visitor);
    VisitList(findings.css, TargetKind::Css, visitor);
    VisitScripts(findings.scripts, visitor, kMaxScannedBytes);
    return platform::Status::Ok();
}

std::vector<PageWeight> PageSummary::LargestPages() const
{
    if (mFindings.outcome != PageOutcome::Scanned)
        return {};
    return { PageWeight { mFindings.sFile, ReferencesOf(mFindings), mFindings.nLength } };
}
