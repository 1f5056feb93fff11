#pragma once
// The pages that name the most targets, for a summary to show: the few largest of all pages
// added, held in a bounded list that workers add to at once. A page that names no more than the
// smallest of a full list is turned away by one atomic read, without the lock.

#include "analysis/Findings.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct PageWeight
{
    std::string sPage; // the path as given
    int64_t nReferences = 0; // its links, images, style sheets and scripts, each as often as named
    int64_t nBytes = 0; // the file's length

    bool operator==(const PageWeight&) const = default;
};

// The references of a scanned page: the counts of its lists and its script entries.
int64_t ReferencesOf(const Findings& findings);

class LargestPageList
{
public:
    static constexpr size_t kKept = 20;

    // Safe to call from several threads at once; pages not scanned are not taken.
    void Add(const Findings& findings);
    // The largest first; of equal ones the path first in byte order.
    std::vector<PageWeight> Largest() const;

private:
    mutable std::mutex mMutex;
    std::vector<PageWeight> mPages; // at most kKept, in no order
    // The references of the smallest kept once the list is full; -1 before.
    std::atomic<int64_t> mSmallest { -1 };
};
