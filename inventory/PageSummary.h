#pragma once
// The summary of one page, straight from its findings: what an inventory holding this page alone
// would hand on, byte for byte, without copying the page's lists into one. Links, images and
// style sheets are already distinct and in order, each named by one page; a script's entry is
// its inventory text, and two script entries with one text (a source written like a function)
// stand as one entry counted, and named by pages, twice, as the inventory counts them.

#include "inventory/InventorySource.h"

#include <vector>

class PageSummary final : public InventorySource
{
public:
    // findings must outlive the summary; a page not scanned names nothing.
    explicit PageSummary(const Findings& findings) : mFindings(findings) { }

    platform::Status Visit(InventoryVisitor& visitor) override;
    // The page itself, when it was scanned.
    std::vector<PageWeight> LargestPages() const override;

private:
    const Findings& mFindings;
};

// The script section of a summary from one page's script entries: their indices sorted by a
// comparison of their inventory texts in parts, without copying them, or, when their sources
// are longer together than nSortedSourceBytes, through a counter of the texts copied, whose sort
// stays linear whatever their shapes. PageSummary passes the length of the largest page scanned;
// both ways write the same.
void VisitScripts(const ScriptEntryList& scripts, InventoryVisitor& visitor,
                  size_t nSortedSourceBytes);
