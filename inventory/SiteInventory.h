#pragma once
// The inventory of many pages: every distinct link target, image source, style-sheet URL and
// script with its total count and the number of pages naming it.
//
// For links, images and style sheets the count is the sum of the pages' counts. A page lists
// each script once, so for scripts the count is the number of pages naming it, like pages.
// A script source is listed by its source text, a function as "function NAME(PARAMETERS)".
//
// One inventory for all pages, which workers add to at once: its targets are spread over
// shards by a hash of their text, each with its own lock, so that workers add in parallel.
// Compact: per shard and kind a keyed hash table whose texts stand one after another in one
// block. Bounded in memory: once a shard's tables pass its share of a quarter of the memory
// budget they are written out as a sorted run to a spill file (platform::SpillFiles; on the real
// disk a scratch file, which leaves nothing behind however the process ends) and start afresh;
// Visit merges the shards and the runs. The inventory collects; a writer writes what Visit hands
// it.
//
// A summary of runs is written by several threads at once: it is cut into stretches of about a
// MiB of entries by the keys its runs' indexes note (RunIndex, each held to a share of a
// sixteenth of the budget), and each stretch is merged from where it starts in every shard's
// run and written by a visitor of its own, the stretches handed on in order (WriteInOrder),
// with what waits for its turn held to a sixteenth of the budget.

#include "analysis/CountingRule.h"
#include "analysis/Findings.h"
#include "inventory/InventoryRuns.h"
#include "inventory/InventorySource.h"
#include "platform/SpillFiles.h"
#include "platform/Status.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The memory an inventory may take by default.
inline constexpr size_t kInventoryBytes = size_t(512) << 20;
// The bytes of a sorted run between two records its index notes.
inline constexpr size_t kRunIndexStep = size_t(16) << 10;

class SiteInventory final : public InventorySource
{
public:
    // Sorted runs go to spill files made by spill. nThreads: how many threads may write a
    // summary of runs at once.
    explicit SiteInventory(platform::SpillFiles& spill, size_t nMemoryBudget = kInventoryBytes,
                           unsigned nThreads = 1, size_t nIndexStep = kRunIndexStep);

    // Adds what one scanned page names; other pages name nothing. Safe to call from several
    // threads at once.
    void Add(const Findings& findings);

    // Hands the whole inventory to visitor, once all pages are added. Fails only when a sorted
    // run cannot be read back.
    platform::Status Visit(InventoryVisitor& visitor) override;
    // The summary in form, by several threads once it is in runs.
    platform::Status Write(const InventoryForm& form, platform::ByteSink& sink) override;

    // From now on, the pages that name the most are kept for LargestPages (the forms that show
    // them ask for it; the others pay nothing for it).
    void KeepLargestPages() { mKeepLargest = true; }
    std::vector<PageWeight> LargestPages() const override { return mLargest.Largest(); }

    // The number of sorted runs written out so far.
    size_t Runs() const;

    struct Table
    {
        OccurrenceCounter counts;
        std::vector<int64_t> pages; // by the counter's index
    };
    struct Shard
    {
        std::mutex mutex;
        std::array<Table, 4> tables;
        std::vector<std::unique_ptr<platform::SpillFile>> runs;
        RunIndex index; // of the one run left once they are merged
        // A run could not be made or written: the shard stays in memory, up to its part of the
        // whole budget (past it the inventory fails); it is tried once more when the runs are
        // merged, and a failure then fails the summary.
        bool bSpillFailed = false;
        platform::Status spillFailure; // the first
    };

    // What a section needs before its entries.
    struct Stats
    {
        int64_t nEntries = 0, nMaxCount = 0, nMaxPages = 0;
    };

private:
    struct PageTargets; // a page's targets grouped by shard
    // Adds page's targets to their shards, taking each shard's lock in turn.
    void AddToShards(const PageTargets& page);
    // Adds page's targets of shard k to it, and writes the shard out as a run once it holds
    // more than its share of memory; the shard must be locked.
    void AddToShard(size_t k, const PageTargets& page);
    // Writes out what the shards hold in memory and merges each shard's runs into one, noting
    // its index and the sections' stats; the shards must be locked.
    platform::Status MergeRuns();
    // The entries from key sLow (from the start when empty) to before key sHigh (to the end
    // when empty) of the merged runs, with the sections that start among them.
    platform::Status WriteStretch(const InventoryForm& form, std::string_view sLow,
                                  std::string_view sHigh, platform::ByteSink& out) const;

    static constexpr size_t kShards = 16;
    platform::SpillFiles& mSpill;
    const size_t mMemoryBudget;
    const size_t mSpillBytes; // per shard
    const unsigned mThreads;
    const size_t mIndexStep;
    std::array<Shard, kShards> mShards;
    std::array<Stats, 4> mStats {}; // per kind, for the sections before their entries
    bool mKeepLargest = false;
    LargestPageList mLargest;
    // A shard passed its part of the budget and could not spill: no summary is made.
    std::atomic<bool> mOverBudget { false };
    std::mutex mFailureMutex;
    platform::Status mFailure; // why, once mOverBudget
};
