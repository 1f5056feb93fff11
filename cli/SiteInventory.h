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
// budget they are written out as a sorted run to a scratch file (platform::ScratchFile, which
// leaves nothing behind however the process ends) and start afresh; Visit merges the shards and
// the runs. The inventory collects; a writer writes what Visit hands it.

#include "analysis/CountingRule.h"
#include "analysis/Findings.h"
#include "cli/InventorySource.h"
#include "platform/ScratchFile.h"
#include "platform/Status.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The memory an inventory may take by default.
inline constexpr size_t kInventoryBytes = size_t(512) << 20;

class SiteInventory final : public InventorySource
{
public:
    explicit SiteInventory(size_t nMemoryBudget = kInventoryBytes);

    // Adds what one scanned page names; other pages name nothing. Safe to call from several
    // threads at once.
    void Add(const Findings& findings);

    // Hands the whole inventory to visitor, once all pages are added. Fails only when a sorted
    // run cannot be read back.
    platform::Status Visit(InventoryVisitor& visitor) override;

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
        std::vector<platform::ScratchFile> runs;
        bool bSpillFailed = false; // a scratch file could not be made: the shard stays in memory
    };

    // What a section needs before its entries.
    struct Stats
    {
        int64_t nEntries = 0, nMaxCount = 0, nMaxPages = 0;
    };

private:
    platform::Status VisitRuns(InventoryVisitor& visitor);

    static constexpr size_t kShards = 16;
    const size_t mSpillBytes; // per shard
    std::array<Shard, kShards> mShards;
    std::array<Stats, 4> mStats {}; // per kind, for the sections before their entries
};
