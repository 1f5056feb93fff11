/*
 * Keeps the pages with the most references in a bounded list that several threads fill. Add first
 * tests the count against mSmallest without the lock, then decides under it; Largest sorts a copy.
 */
#include "inventory/LargestPages.h"

#include <algorithm>

namespace {

bool Larger(const PageWeight& a, const PageWeight& b)
{
    if (a.nReferences != b.nReferences)
        return a.nReferences > b.nReferences;
    return a.sPage < b.sPage;
}

} // namespace

int64_t ReferencesOf(const Findings& findings)
{
    int64_t n = static_cast<int64_t>(findings.scripts.size());
    for (const TargetList* list : { &findings.links, &findings.images, &findings.css })
        for (const auto& t : *list)
            n += t.nCount;
    return n;
}

void LargestPageList::Add(const Findings& findings)
{
    if (findings.outcome != PageOutcome::Scanned)
        return;
    const int64_t nReferences = ReferencesOf(findings);
    // A stale value does no harm: mSmallest only rises, so an old one merely lets a page through
    // to the test under the lock. Until the list is full it is -1, which lets even a page with 0
    // references pass.
    if (nReferences <= mSmallest.load(std::memory_order_relaxed))
        return;
    std::lock_guard lock(mMutex);
    PageWeight page { findings.sFile, nReferences, findings.nLength };
    if (mPages.size() < kKept) {
        mPages.push_back(std::move(page));
    } else {
        // With the arguments of Larger swapped, the minimum is the page that would be listed last:
        // of equal counts, the one with the later path.
        auto smallest = std::min_element(mPages.begin(), mPages.end(),
                                         [](auto& a, auto& b) { return Larger(b, a); });
        if (!Larger(page, *smallest))
            return;
        *smallest = std::move(page);
    }
    if (mPages.size() == kKept) {
        const auto smallest = std::min_element(mPages.begin(), mPages.end(),
                                               [](auto& a, auto& b) { return Larger(b, a); });
        // Equal ones may still come first by their path: only those below are turned away.
        mSmallest.store(smallest->nReferences - 1, std::memory_order_relaxed);
    }
}

std::vector<PageWeight> LargestPageList::Largest() const
{
    std::lock_guard lock(mMutex);
    std::vector<PageWeight> pages = mPages;
    std::sort(pages.begin(), pages.end(), Larger);
    return pages;
}
