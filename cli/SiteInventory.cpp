#include "cli/SiteInventory.h"

#include <algorithm>

namespace {

void AddCounted(SiteInventory::Entries& entries, TargetKind kind,
                const std::vector<CountedTarget>& list)
{
    for (const CountedTarget& t : list) {
        SiteInventory::Totals& totals = entries[{ kind, t.sTarget }];
        totals.nCount += t.nCount;
        ++totals.nPages;
    }
}

void AppendRight(std::string& sOut, int64_t n, size_t nWidth)
{
    const std::string s = std::to_string(n);
    if (s.size() < nWidth)
        sOut.append(nWidth - s.size(), ' ');
    sOut += s;
}

} // namespace

std::string InventoryTarget(const ScriptEntry& entry)
{
    if (entry.kind == ScriptEntry::Kind::Source)
        return entry.sText;
    return "function " + entry.sText + "(" + entry.sParameters + ")";
}

const char* KindName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Link:
        return "link";
    case TargetKind::Image:
        return "image";
    case TargetKind::Css:
        return "css";
    case TargetKind::Script:
        break;
    }
    return "script";
}

void SiteInventory::Add(const Findings& findings)
{
    if (findings.outcome != PageOutcome::Scanned)
        return;
    AddCounted(mEntries, TargetKind::Link, findings.links);
    AddCounted(mEntries, TargetKind::Image, findings.images);
    AddCounted(mEntries, TargetKind::Css, findings.css);
    for (const ScriptEntry& e : findings.scripts) {
        Totals& totals = mEntries[{ TargetKind::Script, InventoryTarget(e) }];
        ++totals.nCount;
        ++totals.nPages;
    }
}

void SiteInventory::Merge(SiteInventory& other)
{
    if (mEntries.empty()) {
        mEntries.swap(other.mEntries);
        return;
    }
    for (auto& [key, totals] : other.mEntries) {
        Totals& mine = mEntries[key];
        mine.nCount += totals.nCount;
        mine.nPages += totals.nPages;
    }
    other.mEntries.clear();
}

void SiteInventory::WriteText(std::string& sOut) const
{
    static constexpr struct
    {
        TargetKind kind;
        const char* title;
    } kSections[] = { { TargetKind::Link, "Links - HREF: " },
                      { TargetKind::Image, "Bilder - IMG: " },
                      { TargetKind::Css, "CSS - URL: " },
                      { TargetKind::Script, "Java - SCRIPT: " } };
    const std::string_view kCountHead = "Anzahl", kPagesHead = "Seiten";
    bool bFirst = true;
    for (const auto& section : kSections) {
        const auto begin = mEntries.lower_bound({ section.kind, std::string() });
        auto end = begin;
        size_t nEntries = 0, nCountWidth = kCountHead.size(), nPagesWidth = kPagesHead.size();
        for (; end != mEntries.end() && end->first.first == section.kind; ++end, ++nEntries) {
            nCountWidth = std::max(nCountWidth, std::to_string(end->second.nCount).size());
            nPagesWidth = std::max(nPagesWidth, std::to_string(end->second.nPages).size());
        }
        if (!bFirst)
            sOut += '\n';
        bFirst = false;
        sOut += section.title;
        sOut += std::to_string(nEntries);
        sOut += '\n';
        if (nEntries == 0)
            continue;
        sOut.append(nCountWidth - kCountHead.size(), ' ');
        sOut += kCountHead;
        sOut += "  ";
        sOut.append(nPagesWidth - kPagesHead.size(), ' ');
        sOut += kPagesHead;
        sOut += "  Ziel\n";
        for (auto it = begin; it != end; ++it) {
            AppendRight(sOut, it->second.nCount, nCountWidth);
            sOut += "  ";
            AppendRight(sOut, it->second.nPages, nPagesWidth);
            sOut += "  ";
            sOut += it->first.second;
            sOut += '\n';
        }
    }
}
