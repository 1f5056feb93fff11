#include "inventory/SiteInventory.h"

#include "inventory/InventoryRuns.h"
#include "pool/OrderedWriting.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace {

constexpr size_t kKinds = 4;

// The tables of one shard in order.
class ShardReader final : public EntrySource
{
public:
    explicit ShardReader(const SiteInventory::Shard& shard) : mShard(shard) { }

    bool Next() override
    {
        while (mAt == mOrder.size()) {
            if (mNextKind == kKinds)
                return false;
            mKind = static_cast<TargetKind>(mNextKind);
            mOrder = mShard.tables[mNextKind++].counts.Order();
            mAt = 0;
        }
        const SiteInventory::Table& table = mShard.tables[static_cast<size_t>(mKind)];
        const uint32_t i = mOrder[mAt++];
        mTarget = table.counts.TextAt(i);
        mCount = table.counts.CountAt(i);
        mPages = table.pages[i];
        SetKey();
        return true;
    }

private:
    const SiteInventory::Shard& mShard;
    size_t mNextKind = 0;
    std::vector<uint32_t> mOrder;
    size_t mAt = 0;
};

// What a shard's tables hold in use; the memory they keep from before their last run was
// written out is at most what they held then.
size_t MemoryBytes(const SiteInventory::Shard& shard)
{
    size_t n = 0;
    for (const SiteInventory::Table& table : shard.tables)
        n += table.counts.MemoryBytes() + table.pages.size() * sizeof(int64_t);
    return n;
}

void AddTo(SiteInventory::Table& table, std::string_view sTarget, uint64_t nHash, int64_t nCount)
{
    if (sTarget.empty())
        return;
    const OccurrenceCounter::Change change = table.counts.CountHashed(sTarget, nHash, nCount);
    if (change.nIndex >= table.pages.size())
        table.pages.push_back(0);
    table.pages[change.nIndex] = SaturatedSum(table.pages[change.nIndex], 1);
}

// Adds the n targets target(0) .. target(n - 1) (each a pair of text and count) to table. A
// table of many texts is mostly out of the cache: each lookup would wait for its bucket and
// then for its entry. So the lookups run ahead of the counts: a target's hash is taken and its
// bucket fetched kAhead targets before it is counted, its entry fetched kAhead / 2 before.
template<typename TargetAt>
void AddAllTo(SiteInventory::Table& table, size_t n, const TargetAt& target)
{
    constexpr size_t kAhead = 16;
    uint64_t hashes[kAhead]; // target j's hash at j % kAhead, from kAhead before it is counted
    auto start = [&](size_t j) {
        if (j >= n)
            return;
        hashes[j % kAhead] = table.counts.HashOf(target(j).first);
        table.counts.Prefetch(hashes[j % kAhead]);
    };
    for (size_t j = 0; j < kAhead; ++j)
        start(j);
    for (size_t j = 0; j < n; ++j) {
        if (j + kAhead / 2 < n)
            table.counts.PrefetchEntry(hashes[(j + kAhead / 2) % kAhead]);
        const auto [sTarget, nCount] = target(j);
        AddTo(table, sTarget, hashes[j % kAhead], nCount);
        start(j + kAhead);
    }
}

// Writes the shard's tables out as one more sorted run, to a file of spill, and empties them;
// nothing changes when the run cannot be written (the failure, named once in the shard).
void Spill(platform::SpillFiles& spill, SiteInventory::Shard& shard)
{
    auto failed = [&](platform::Status status) {
        if (!shard.bSpillFailed)
            shard.spillFailure = std::move(status);
        shard.bSpillFailed = true;
    };
    std::unique_ptr<platform::SpillFile> run;
    if (platform::Status status = spill.OpenSpillFile(run); !status.ok())
        return failed(std::move(status));
    std::string sBlock;
    for (size_t k = 0; k < kKinds; ++k) {
        SiteInventory::Table& table = shard.tables[k];
        for (const uint32_t i : table.counts.Order()) {
            AppendRecord(sBlock, static_cast<TargetKind>(k), table.counts.TextAt(i),
                         table.counts.CountAt(i), table.pages[i]);
            if (sBlock.size() >= (size_t(1) << 16)) {
                if (platform::Status status = run->Append(sBlock); !status.ok())
                    return failed(std::move(status));
                sBlock.clear();
            }
        }
    }
    if (platform::Status status = run->Append(sBlock); !status.ok())
        return failed(std::move(status));
    // The tables keep their memory for the targets to come: filled again to about the same
    // size, they would otherwise map and touch it afresh each time.
    for (SiteInventory::Table& table : shard.tables) {
        table.counts.Reset();
        table.pages.clear();
    }
    shard.runs.push_back(std::move(run));
}

// Gives back the memory of the shard's tables.
void Empty(SiteInventory::Shard& shard)
{
    for (SiteInventory::Table& table : shard.tables) {
        table.counts.Clear();
        std::vector<int64_t>().swap(table.pages);
    }
}

// Hands the merged entries to visitor, each kind's section before its entries. The sources are
// the shards' (their tables or their one run each), which hold different targets.
platform::Status Emit(SourceMerge&& merge, const std::array<SiteInventory::Stats, kKinds>& stats,
                      InventoryVisitor& visitor)
{
    size_t nNextSection = 0;
    auto sectionsUpTo = [&](size_t k) {
        for (; nNextSection <= k && nNextSection < kKinds; ++nNextSection) {
            const SiteInventory::Stats& s = stats[nNextSection];
            visitor.Section(static_cast<TargetKind>(nNextSection), s.nEntries, s.nMaxCount,
                            s.nMaxPages);
        }
    };
    TargetKind kind;
    std::string_view sTarget;
    int64_t nCount, nPages;
    while (merge.NextDistinct(kind, sTarget, nCount, nPages)) {
        sectionsUpTo(static_cast<size_t>(kind));
        visitor.Entry(kind, sTarget, nCount, nPages);
    }
    sectionsUpTo(kKinds - 1);
    return merge.status();
}

} // namespace

SiteInventory::SiteInventory(platform::SpillFiles& spill, size_t nMemoryBudget, unsigned nThreads,
                             size_t nIndexStep)
    : mSpill(spill), mMemoryBudget(nMemoryBudget), mSpillBytes(nMemoryBudget / 4 / kShards),
      mThreads(nThreads), mIndexStep(std::max<size_t>(nIndexStep, 1))
{ }

size_t SiteInventory::Runs() const
{
    size_t n = 0;
    for (const Shard& shard : mShards)
        n += shard.runs.size();
    return n;
}

// Groups n items by key (below nKeys) with a counting sort: sets starts (nKeys + 1 long) and
// calls place(item, position) for each item; each(fn) calls fn(item, key) for every item in
// one order, both times alike. Marked inline so that the compiler puts it, with the calls of
// each and place, into each of its two callers: a call per page and grouping costs more.
template<size_t nKeys, class Each, class Place>
inline void GroupByKey(std::array<size_t, nKeys + 1>& starts, Each&& each, Place&& place)
{
    starts = {};
    each([&](const auto&, size_t nKey) { ++starts[nKey + 1]; });
    for (size_t g = 0; g < nKeys; ++g)
        starts[g + 1] += starts[g];
    std::array<size_t, nKeys> at;
    std::copy(starts.begin(), starts.end() - 1, at.begin());
    each([&](const auto& item, size_t nKey) { place(item, at[nKey]++); });
}

namespace {

constexpr size_t kLists = 3; // links, images and style sheets, the kinds a page counts in lists
using Place = uint32_t; // an entry's index in its list

} // namespace

// A page's targets grouped by the shard they go to, each shard's by kind, so that each shard is
// locked once for all it gets of the page.
struct SiteInventory::PageTargets
{
    explicit PageTargets(const Findings& findings)
        : lists { &findings.links, &findings.images, &findings.css }
    {
        GroupLists();
        GroupScripts(findings.scripts);
    }

    bool HasAnyFor(size_t k) const
    {
        return listStarts[k * kLists] != listStarts[(k + 1) * kLists]
            || scriptStarts[k] != scriptStarts[k + 1];
    }

    std::string_view ScriptText(const std::pair<size_t, size_t>& text) const
    {
        return std::string_view(sScripts).substr(text.first, text.second);
    }

    const std::array<const TargetList*, kLists> lists;
    // The lists' entries grouped by shard and kind (group k * kLists + kind), each by its place
    // in its list: 5 bytes a target while the page waits for the shards' locks beside its
    // findings.
    std::array<size_t, kShards * kLists + 1> listStarts;
    std::vector<Place> places;
    // The scripts by their inventory texts, one after another in one block, grouped by shard.
    std::string sScripts;
    std::array<size_t, kShards + 1> scriptStarts;
    std::vector<std::pair<size_t, size_t>> scripts; // offset and length in sScripts

private:
    void GroupLists()
    {
        const std::hash<std::string_view> hash;
        const size_t nEntries = lists[0]->size() + lists[1]->size() + lists[2]->size();
        std::vector<uint8_t> groups; // each entry's, hashed once
        groups.reserve(nEntries);
        for (const TargetList* list : lists)
            for (const auto& t : *list)
                groups.push_back(
                    static_cast<uint8_t>(hash(std::string_view(t.sTarget)) % kShards * kLists));
        places.resize(nEntries);
        GroupByKey<kShards * kLists>(
            listStarts,
            [&](auto&& fn) {
                size_t i = 0;
                for (size_t nKind = 0; nKind < kLists; ++nKind)
                    for (size_t j = 0; j < lists[nKind]->size(); ++j)
                        fn(static_cast<Place>(j), groups[i++] + nKind);
            },
            [&](Place j, size_t nAt) { places[nAt] = j; });
    }

    void GroupScripts(const ScriptEntryList& entries)
    {
        const std::hash<std::string_view> hash;
        size_t nScriptBytes = 0;
        for (const ScriptEntry& e : entries)
            nScriptBytes += InventoryTargetBytes(e);
        sScripts.reserve(nScriptBytes);
        std::vector<std::pair<size_t, size_t>> texts; // in the page's order
        texts.reserve(entries.size());
        for (const ScriptEntry& e : entries) {
            const size_t nStart = sScripts.size();
            AppendInventoryTarget(e, sScripts);
            texts.emplace_back(nStart, sScripts.size() - nStart);
        }
        scripts.resize(texts.size());
        GroupByKey<kShards>(
            scriptStarts,
            [&](auto&& fn) {
                for (const auto& text : texts)
                    fn(text, hash(ScriptText(text)) % kShards);
            },
            [&](const std::pair<size_t, size_t>& text, size_t nAt) { scripts[nAt] = text; });
    }
};

void SiteInventory::Add(const Findings& findings)
{
    if (findings.outcome != PageOutcome::Scanned)
        return;
    AddToShards(PageTargets(findings));
    if (mKeepLargest)
        mLargest.Add(findings);
}

void SiteInventory::AddToShards(const PageTargets& page)
{
    // A shard another worker holds is passed over for one that is free, and waited for only
    // when every shard left is held: the workers do not queue one behind the other.
    std::array<uint8_t, kShards> pending;
    size_t nPending = 0;
    for (size_t k = 0; k < kShards; ++k)
        if (page.HasAnyFor(k))
            pending[nPending++] = static_cast<uint8_t>(k);
    while (nPending > 0) {
        size_t nLeft = 0;
        for (size_t i = 0; i < nPending; ++i) {
            const size_t k = pending[i];
            std::unique_lock lock(mShards[k].mutex, std::try_to_lock);
            if (lock.owns_lock())
                AddToShard(k, page);
            else
                pending[nLeft++] = static_cast<uint8_t>(k);
        }
        if (nLeft == nPending) {
            const size_t k = pending[--nLeft];
            std::lock_guard lock(mShards[k].mutex);
            AddToShard(k, page);
        }
        nPending = nLeft;
    }
}

void SiteInventory::AddToShard(size_t k, const PageTargets& page)
{
    Shard& shard = mShards[k];
    if (mOverBudget.load(std::memory_order_relaxed)) {
        // No summary can be made: nothing more is kept.
        Empty(shard);
        return;
    }
    for (size_t nKind = 0; nKind < kLists; ++nKind) {
        const size_t g = k * kLists + nKind;
        const TargetList& list = *page.lists[nKind];
        AddAllTo(shard.tables[nKind], page.listStarts[g + 1] - page.listStarts[g], [&](size_t j) {
            const auto t = list[page.places[page.listStarts[g] + j]];
            return std::pair<std::string_view, int64_t>(t.sTarget, t.nCount);
        });
    }
    AddAllTo(shard.tables[static_cast<size_t>(TargetKind::Script)],
             page.scriptStarts[k + 1] - page.scriptStarts[k], [&](size_t j) {
                 return std::pair<std::string_view, int64_t>(
                     page.ScriptText(page.scripts[page.scriptStarts[k] + j]), 1);
             });
    if (!shard.bSpillFailed && MemoryBytes(shard) > mSpillBytes)
        Spill(mSpill, shard);
    // A shard whose runs cannot be written stays in memory up to its part of the whole budget;
    // past it, the inventory fails with the reason, and keeps nothing more.
    if (shard.bSpillFailed && MemoryBytes(shard) > mMemoryBudget / kShards) {
        {
            std::lock_guard lock(mFailureMutex);
            if (!mOverBudget.load())
                mFailure = shard.spillFailure;
            mOverBudget.store(true);
        }
        Empty(shard);
    }
}

platform::Status SiteInventory::Visit(InventoryVisitor& visitor)
{
    if (mOverBudget.load())
        return mFailure;
    std::array<std::unique_lock<std::mutex>, kShards> locks;
    for (size_t k = 0; k < kShards; ++k)
        locks[k] = std::unique_lock(mShards[k].mutex);
    if (Runs() > 0) {
        if (platform::Status status = MergeRuns(); !status.ok())
            return status;
        std::vector<std::unique_ptr<EntrySource>> sources;
        for (const Shard& shard : mShards)
            for (const std::unique_ptr<platform::SpillFile>& run : shard.runs)
                sources.push_back(std::make_unique<RunReader>(*run));
        return Emit(SourceMerge(std::move(sources)), mStats, visitor);
    }
    // The shards hold different targets: their sums are the inventory's.
    for (size_t k = 0; k < kKinds; ++k) {
        int64_t nEntries = 0, nMaxCount = 0, nMaxPages = 0;
        for (const Shard& shard : mShards) {
            const Table& table = shard.tables[k];
            nEntries += static_cast<int64_t>(table.pages.size());
            for (size_t i = 0; i < table.pages.size(); ++i) {
                nMaxCount = std::max(nMaxCount, table.counts.CountAt(static_cast<uint32_t>(i)));
                nMaxPages = std::max(nMaxPages, table.pages[i]);
            }
        }
        mStats[k] = { nEntries, nMaxCount, nMaxPages };
    }
    std::vector<std::unique_ptr<EntrySource>> sources;
    for (const Shard& shard : mShards)
        sources.push_back(std::make_unique<ShardReader>(shard));
    return Emit(SourceMerge(std::move(sources)), mStats, visitor);
}

namespace {

// Merges the runs of one shard into one (a file of spill), counting what its sections need and
// noting the index of the merged run. Nothing changes when the merged run cannot be written.
platform::Status MergeShardRuns(platform::SpillFiles& spill, SiteInventory::Shard& shard,
                                RunIndex index, std::array<SiteInventory::Stats, kKinds>& stats)
{
    std::vector<std::unique_ptr<EntrySource>> sources;
    for (const std::unique_ptr<platform::SpillFile>& run : shard.runs)
        sources.push_back(std::make_unique<RunReader>(*run));
    const bool bRewrite = shard.runs.size() > 1;
    std::unique_ptr<platform::SpillFile> merged;
    if (bRewrite)
        if (platform::Status status = spill.OpenSpillFile(merged); !status.ok())
            return status;
    SourceMerge merge(std::move(sources));
    TargetKind kind;
    std::string sTarget, sBlock;
    int64_t nCount, nPages;
    // Where each record stands in the merged run (the one run itself when there is one).
    int64_t nAt = 0;
    while (merge.Next(kind, sTarget, nCount, nPages)) {
        SiteInventory::Stats& s = stats[static_cast<size_t>(kind)];
        ++s.nEntries;
        s.nMaxCount = std::max(s.nMaxCount, nCount);
        s.nMaxPages = std::max(s.nMaxPages, nPages);
        index.Offer(nAt, kind, sTarget);
        nAt += static_cast<int64_t>(kRecordHead + sTarget.size());
        if (!bRewrite)
            continue;
        AppendRecord(sBlock, kind, sTarget, nCount, nPages);
        if (sBlock.size() >= (size_t(1) << 16)) {
            if (platform::Status status = merged->Append(sBlock); !status.ok())
                return status;
            sBlock.clear();
        }
    }
    if (platform::Status status = merge.status(); !status.ok())
        return status;
    shard.index = std::move(index);
    if (!bRewrite)
        return platform::Status::Ok();
    if (platform::Status status = merged->Append(sBlock); !status.ok())
        return status;
    shard.runs.clear();
    shard.runs.push_back(std::move(merged));
    return platform::Status::Ok();
}

// Hands on what it is given once opened; throws it away before.
class GatedSink final : public platform::ByteSink
{
public:
    explicit GatedSink(platform::ByteSink& sink) : mSink(sink) { }
    void Open() { mOpen = true; }
    bool Write(std::string_view sBytes) override { return !mOpen || mSink.Write(sBytes); }
    bool Flush() override { return !mOpen || mSink.Flush(); }

private:
    platform::ByteSink& mSink;
    bool mOpen = false;
};

} // namespace

platform::Status SiteInventory::MergeRuns()
{
    // What the shards still hold goes out as one more run each, and then each shard's runs
    // are merged into one, the shards at once: they hold different targets, so their counts
    // add up to what the sections need before their entries.
    std::array<std::array<Stats, kKinds>, kShards> shardStats {};
    std::array<platform::Status, kShards> statuses;
    {
        std::vector<std::thread> threads;
        for (size_t k = 0; k < kShards; ++k) {
            auto merge = [&, k] {
                Shard& shard = mShards[k];
                const size_t nRuns = shard.runs.size();
                Spill(mSpill, shard);
                // Nothing more comes: the memory kept for it goes.
                Empty(shard);
                statuses[k] = shard.runs.size() == nRuns
                    ? platform::Status::Error("inventory", "", "a sorted run could not be written")
                    : MergeShardRuns(mSpill, shard,
                                     RunIndex(mIndexStep, mMemoryBudget / 16 / kShards),
                                     shardStats[k]);
            };
            try {
                threads.emplace_back(merge);
            } catch (const std::system_error&) {
                merge();
            }
        }
        for (std::thread& t : threads)
            t.join();
    }
    mStats = {};
    for (size_t k = 0; k < kShards; ++k) {
        if (!statuses[k].ok())
            return statuses[k];
        for (size_t kind = 0; kind < kKinds; ++kind) {
            mStats[kind].nEntries += shardStats[k][kind].nEntries;
            mStats[kind].nMaxCount
                = std::max(mStats[kind].nMaxCount, shardStats[k][kind].nMaxCount);
            mStats[kind].nMaxPages
                = std::max(mStats[kind].nMaxPages, shardStats[k][kind].nMaxPages);
        }
    }
    return platform::Status::Ok();
}

platform::Status SiteInventory::Write(const InventoryForm& form, platform::ByteSink& sink)
{
    if (mOverBudget.load())
        return mFailure;
    if (mThreads <= 1 || Runs() == 0)
        return InventorySource::Write(form, sink);
    std::array<std::unique_lock<std::mutex>, kShards> locks;
    for (size_t k = 0; k < kShards; ++k)
        locks[k] = std::unique_lock(mShards[k].mutex);
    if (platform::Status status = MergeRuns(); !status.ok())
        return status;
    // The stretches end at every so many keys of all the indexes, in order: about as many
    // bytes of entries each, however the entries are spread over the shards.
    constexpr size_t kNotesPerStretch = 64;
    std::vector<std::string_view> keys;
    for (const Shard& shard : mShards)
        keys.insert(keys.end(), shard.index.Keys().begin(), shard.index.Keys().end());
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<std::string_view> ends; // of every stretch but the last
    for (size_t i = kNotesPerStretch; i < keys.size(); i += kNotesPerStretch)
        ends.push_back(keys[i]);
    // The merging keeps a core busy: more threads than cores gain nothing.
    const unsigned nThreads = std::min(mThreads, std::max(1u, std::thread::hardware_concurrency()));
    return WriteInOrder(
        ends.size() + 1, nThreads, mMemoryBudget / 16,
        [&](size_t i, platform::ByteSink& out) {
            return WriteStretch(form, i == 0 ? std::string_view() : ends[i - 1],
                                i == ends.size() ? std::string_view() : ends[i], out);
        },
        sink);
}

platform::Status SiteInventory::WriteStretch(const InventoryForm& form, std::string_view sLow,
                                             std::string_view sHigh, platform::ByteSink& out) const
{
    std::vector<std::unique_ptr<EntrySource>> sources;
    for (const Shard& shard : mShards)
        for (const std::unique_ptr<platform::SpillFile>& run : shard.runs)
            sources.push_back(std::make_unique<RunReader>(
                *run, sLow.empty() || shard.runs.size() > 1 ? 0 : shard.index.StartFor(sLow)));
    SourceMerge merge(std::move(sources));
    GatedSink gate(out);
    SinkWriter writer(gate);
    const std::unique_ptr<InventoryVisitor> visitor = form.Make(writer);
    // A kind's section starts before its first target, so with the stretch that holds the
    // place of its empty target: the sections of kinds up to sLow's are earlier stretches'
    // (their keys hold at least a byte of a target), and are handed to the visitor here only
    // for the state they leave it in.
    size_t nNextSection = 0;
    auto sectionsUpTo = [&](size_t k) {
        for (; nNextSection <= k && nNextSection < kKinds; ++nNextSection) {
            const Stats& s = mStats[nNextSection];
            visitor->Section(static_cast<TargetKind>(nNextSection), s.nEntries, s.nMaxCount,
                             s.nMaxPages);
        }
    };
    if (!sLow.empty()) {
        sectionsUpTo(static_cast<unsigned char>(sLow.front()));
        writer.Finish();
    }
    gate.Open();
    TargetKind kind;
    std::string_view sTarget;
    int64_t nCount, nPages;
    bool bBeforeLow = !sLow.empty();
    while (merge.NextDistinct(kind, sTarget, nCount, nPages)) {
        if (bBeforeLow) {
            if (CompareToKey(kind, sTarget, sLow) < 0)
                continue;
            bBeforeLow = false;
        }
        if (!sHigh.empty() && CompareToKey(kind, sTarget, sHigh) >= 0)
            break;
        sectionsUpTo(static_cast<size_t>(kind));
        visitor->Entry(kind, sTarget, nCount, nPages);
    }
    sectionsUpTo(sHigh.empty() ? kKinds - 1 : static_cast<unsigned char>(sHigh.front()));
    writer.Finish(); // a failed write is the sink's to tell
    return merge.status();
}
