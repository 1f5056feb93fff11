#include "cli/SiteInventory.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <system_error>
#include <thread>

namespace {

constexpr size_t kKinds = 4;

int64_t SaturatedSum(int64_t a, int64_t b)
{
    int64_t n;
    if (__builtin_add_overflow(a, b, &n))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return n;
}

// A run is a sequence of records in the order of the inventory (kind, then exact byte order of
// the target): the kind (1 byte), count and pages (8 bytes each), the target's length (4 bytes)
// and its bytes.
constexpr size_t kRecordHead = 1 + 8 + 8 + 4;

void AppendRecord(std::string& sOut, TargetKind kind, std::string_view sTarget, int64_t nCount,
                  int64_t nPages)
{
    char head[kRecordHead];
    head[0] = static_cast<char>(kind);
    std::memcpy(head + 1, &nCount, 8);
    std::memcpy(head + 9, &nPages, 8);
    const auto nLength = static_cast<uint32_t>(sTarget.size());
    std::memcpy(head + 17, &nLength, 4);
    sOut.append(head, kRecordHead);
    sOut += sTarget;
}

// Entries in the inventory's order, one at a time: a sorted run, or a shard's tables.
class EntrySource
{
public:
    virtual ~EntrySource() = default;
    // The next entry into the members below (mTarget valid until the next call); false at the
    // end or on an error.
    virtual bool Next() = 0;
    virtual platform::Status status() const { return platform::Status::Ok(); }

    TargetKind mKind = TargetKind::Link;
    std::string_view mTarget;
    int64_t mCount = 0;
    int64_t mPages = 0;
    // The kind and the target's first 15 bytes as two numbers in their order, a byte past the
    // target's end as 0: most comparisons of the merge end here, even among targets that share
    // a start (all pages' targets below one folder).
    uint64_t mKey = 0;
    uint64_t mKey2 = 0;

protected:
    void SetKey()
    {
        unsigned char b[16] = {};
        b[0] = static_cast<unsigned char>(mKind);
        std::memcpy(b + 1, mTarget.data(), std::min<size_t>(mTarget.size(), 15));
        uint64_t n, n2;
        std::memcpy(&n, b, 8);
        std::memcpy(&n2, b + 8, 8);
        // The first byte the highest.
        mKey = __builtin_bswap64(n);
        mKey2 = __builtin_bswap64(n2);
    }
};

// Reads the records of one run in order, a block at a time.
class RunReader final : public EntrySource
{
public:
    explicit RunReader(const platform::ScratchFile& file) : mFile(file) { }

    bool Next() override
    {
        char head[kRecordHead];
        if (!Take(head, kRecordHead))
            return false;
        mKind = static_cast<TargetKind>(head[0]);
        std::memcpy(&mCount, head + 1, 8);
        std::memcpy(&mPages, head + 9, 8);
        uint32_t nLength;
        std::memcpy(&nLength, head + 17, 4);
        if (mBuffer.size() - mAt >= nLength) {
            // Whole in the block read: the target is taken where it stands.
            mTarget = std::string_view(mBuffer).substr(mAt, nLength);
            mAt += nLength;
        } else {
            mText.resize(nLength);
            mTarget = mText;
            if (!Take(mText.data(), nLength))
                return false;
        }
        SetKey();
        return true;
    }
    platform::Status status() const override { return mStatus; }

private:
    bool Take(char* p, size_t n)
    {
        while (n > 0) {
            if (mAt == mBuffer.size()) {
                mBuffer.resize(size_t(1) << 16);
                size_t nRead = 0;
                mStatus = mFile.ReadAt(mOffset, mBuffer.data(), mBuffer.size(), nRead);
                mBuffer.resize(nRead);
                mOffset += static_cast<int64_t>(nRead);
                mAt = 0;
                if (!mStatus.ok() || nRead == 0)
                    return false;
            }
            const size_t nNow = std::min(n, mBuffer.size() - mAt);
            std::memcpy(p, mBuffer.data() + mAt, nNow);
            mAt += nNow;
            p += nNow;
            n -= nNow;
        }
        return true;
    }

    const platform::ScratchFile& mFile;
    std::string mText;
    std::string mBuffer;
    size_t mAt = 0;
    int64_t mOffset = 0;
    platform::Status mStatus;
};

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

// Merges sources into one sequence in the inventory's order, the entries of one target summed.
// The sources not at their end stand in a binary heap by their current entry.
class SourceMerge
{
public:
    explicit SourceMerge(std::vector<std::unique_ptr<EntrySource>> sources)
        : mSources(std::move(sources))
    {
        for (auto& source : mSources)
            if (source->Next())
                mHeap.push_back(source.get());
        for (size_t i = mHeap.size() / 2; i-- > 0;)
            SiftDown(i);
    }

    // The next merged entry; false at the end.
    bool Next(TargetKind& kind, std::string& sTarget, int64_t& nCount, int64_t& nPages)
    {
        if (mHeap.empty())
            return false;
        EntrySource* top = mHeap[0];
        kind = top->mKind;
        sTarget.assign(top->mTarget);
        const uint64_t nKey = top->mKey, nKey2 = top->mKey2;
        nCount = top->mCount;
        nPages = top->mPages;
        AdvanceTop();
        while (!mHeap.empty()) {
            EntrySource* r = mHeap[0];
            if (r->mKey != nKey || r->mKey2 != nKey2 || r->mTarget != sTarget)
                break;
            nCount = SaturatedSum(nCount, r->mCount);
            nPages = SaturatedSum(nPages, r->mPages);
            AdvanceTop();
        }
        return true;
    }

    // The next entry of sources that never hold one target both (the shards): handed on where
    // it stands, valid until the next call, with nothing to sum; false at the end.
    bool NextDistinct(TargetKind& kind, std::string_view& sTarget, int64_t& nCount, int64_t& nPages)
    {
        if (mAdvance && !mHeap.empty())
            AdvanceTop();
        mAdvance = true;
        if (mHeap.empty())
            return false;
        const EntrySource* top = mHeap[0];
        kind = top->mKind;
        sTarget = top->mTarget;
        nCount = top->mCount;
        nPages = top->mPages;
        return true;
    }

    platform::Status status() const
    {
        for (const auto& source : mSources)
            if (platform::Status s = source->status(); !s.ok())
                return s;
        return platform::Status::Ok();
    }

private:
    static bool Before(const EntrySource* x, const EntrySource* y)
    {
        if (x->mKey != y->mKey)
            return x->mKey < y->mKey;
        if (x->mKey2 != y->mKey2)
            return x->mKey2 < y->mKey2;
        if (x->mKind != y->mKind)
            return x->mKind < y->mKind;
        return x->mTarget < y->mTarget;
    }

    // The top source moves on to its next entry, or leaves the heap at its end.
    void AdvanceTop()
    {
        if (!mHeap[0]->Next()) {
            mHeap[0] = mHeap.back();
            mHeap.pop_back();
        }
        if (!mHeap.empty())
            SiftDown(0);
    }

    void SiftDown(size_t i)
    {
        const size_t n = mHeap.size();
        EntrySource* item = mHeap[i];
        for (;;) {
            size_t child = 2 * i + 1;
            if (child >= n)
                break;
            if (child + 1 < n && Before(mHeap[child + 1], mHeap[child]))
                ++child;
            if (!Before(mHeap[child], item))
                break;
            mHeap[i] = mHeap[child];
            i = child;
        }
        mHeap[i] = item;
    }

    std::vector<std::unique_ptr<EntrySource>> mSources;
    std::vector<EntrySource*> mHeap;
    bool mAdvance = false; // NextDistinct: the top entry was handed on
};

size_t MemoryBytes(const SiteInventory::Shard& shard)
{
    size_t n = 0;
    for (const SiteInventory::Table& table : shard.tables)
        n += table.counts.MemoryBytes() + table.pages.capacity() * sizeof(int64_t);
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

// Writes the shard's tables out as one more sorted run and empties them; nothing changes when
// the run cannot be written.
void Spill(SiteInventory::Shard& shard)
{
    platform::ScratchFile run;
    if (!run.Open().ok()) {
        shard.bSpillFailed = true;
        return;
    }
    std::string sBlock;
    for (size_t k = 0; k < kKinds; ++k) {
        SiteInventory::Table& table = shard.tables[k];
        for (const uint32_t i : table.counts.Order()) {
            AppendRecord(sBlock, static_cast<TargetKind>(k), table.counts.TextAt(i),
                         table.counts.CountAt(i), table.pages[i]);
            if (sBlock.size() >= (size_t(1) << 16)) {
                if (!run.Append(sBlock).ok()) {
                    shard.bSpillFailed = true;
                    return;
                }
                sBlock.clear();
            }
        }
    }
    if (!run.Append(sBlock).ok()) {
        shard.bSpillFailed = true;
        return;
    }
    for (SiteInventory::Table& table : shard.tables) {
        table.counts.Clear();
        std::vector<int64_t>().swap(table.pages);
    }
    shard.runs.push_back(std::move(run));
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

SiteInventory::SiteInventory(size_t nMemoryBudget) : mSpillBytes(nMemoryBudget / 4 / kShards) { }

size_t SiteInventory::Runs() const
{
    size_t n = 0;
    for (const Shard& shard : mShards)
        n += shard.runs.size();
    return n;
}

// Groups n items by key (below nKeys) with a counting sort: sets starts (nKeys + 1 long) and
// calls place(item, position) for each item; each(fn) calls fn(item, key) for every item in
// one order, both times alike.
template<size_t nKeys, class Each, class Place>
void GroupByKey(std::array<size_t, nKeys + 1>& starts, Each&& each, Place&& place)
{
    starts = {};
    each([&](const auto&, size_t nKey) { ++starts[nKey + 1]; });
    for (size_t g = 0; g < nKeys; ++g)
        starts[g + 1] += starts[g];
    std::array<size_t, nKeys> at;
    std::copy(starts.begin(), starts.end() - 1, at.begin());
    each([&](const auto& item, size_t nKey) { place(item, at[nKey]++); });
}

void SiteInventory::Add(const Findings& findings)
{
    if (findings.outcome != PageOutcome::Scanned)
        return;
    const std::hash<std::string_view> hash;
    // The page's list entries grouped by shard and kind, each by its place in its list: 5 bytes
    // a target while the page waits for the shards' locks beside its findings.
    using Place = uint32_t; // an entry's index in its list
    const TargetList* const lists[] = { &findings.links, &findings.images, &findings.css };
    constexpr size_t kLists = 3;
    const size_t nEntries = findings.links.size() + findings.images.size() + findings.css.size();
    std::vector<uint8_t> groups; // each entry's, hashed once
    groups.reserve(nEntries);
    for (const TargetList* list : lists)
        for (const auto& t : *list)
            groups.push_back(
                static_cast<uint8_t>(hash(std::string_view(t.sTarget)) % kShards * kLists));
    std::array<size_t, kShards * kLists + 1> listStarts;
    std::vector<Place> places(nEntries);
    GroupByKey<kShards * kLists>(
        listStarts,
        [&](auto&& fn) {
            size_t i = 0;
            for (size_t nKind = 0; nKind < kLists; ++nKind)
                for (size_t j = 0; j < lists[nKind]->size(); ++j)
                    fn(static_cast<Place>(j), groups[i++] + nKind);
        },
        [&](Place j, size_t nAt) { places[nAt] = j; });
    std::vector<uint8_t>().swap(groups);
    // The scripts by their inventory texts, one after another in one block, grouped by shard.
    size_t nScriptBytes = 0;
    for (const ScriptEntry& e : findings.scripts)
        nScriptBytes += InventoryTargetBytes(e);
    std::string sScripts;
    sScripts.reserve(nScriptBytes);
    std::vector<std::pair<size_t, size_t>> scriptTexts; // offset and length in sScripts
    scriptTexts.reserve(findings.scripts.size());
    for (const ScriptEntry& e : findings.scripts) {
        const size_t nStart = sScripts.size();
        AppendInventoryTarget(e, sScripts);
        scriptTexts.emplace_back(nStart, sScripts.size() - nStart);
    }
    auto scriptText = [&](const std::pair<size_t, size_t>& text) {
        return std::string_view(sScripts).substr(text.first, text.second);
    };
    std::array<size_t, kShards + 1> scriptStarts;
    std::vector<std::pair<size_t, size_t>> scripts(scriptTexts.size());
    GroupByKey<kShards>(
        scriptStarts,
        [&](auto&& fn) {
            for (const auto& text : scriptTexts)
                fn(text, hash(scriptText(text)) % kShards);
        },
        [&](const std::pair<size_t, size_t>& text, size_t nAt) { scripts[nAt] = text; });
    auto addShard = [&](size_t k) {
        Shard& shard = mShards[k];
        for (size_t nKind = 0; nKind < kLists; ++nKind) {
            const size_t g = k * kLists + nKind;
            const TargetList& list = *lists[nKind];
            AddAllTo(shard.tables[nKind], listStarts[g + 1] - listStarts[g], [&](size_t j) {
                const auto t = list[places[listStarts[g] + j]];
                return std::pair<std::string_view, int64_t>(t.sTarget, t.nCount);
            });
        }
        AddAllTo(shard.tables[static_cast<size_t>(TargetKind::Script)],
                 scriptStarts[k + 1] - scriptStarts[k], [&](size_t j) {
                     return std::pair<std::string_view, int64_t>(
                         scriptText(scripts[scriptStarts[k] + j]), 1);
                 });
        if (!shard.bSpillFailed && MemoryBytes(shard) > mSpillBytes)
            Spill(shard);
    };
    // A shard another worker holds is passed over for one that is free, and waited for only
    // when every shard left is held: the workers do not queue one behind the other.
    std::array<uint8_t, kShards> pending;
    size_t nPending = 0;
    for (size_t k = 0; k < kShards; ++k)
        if (listStarts[k * kLists] != listStarts[(k + 1) * kLists]
            || scriptStarts[k] != scriptStarts[k + 1])
            pending[nPending++] = static_cast<uint8_t>(k);
    while (nPending > 0) {
        size_t nLeft = 0;
        for (size_t i = 0; i < nPending; ++i) {
            const size_t k = pending[i];
            std::unique_lock lock(mShards[k].mutex, std::try_to_lock);
            if (lock.owns_lock())
                addShard(k);
            else
                pending[nLeft++] = static_cast<uint8_t>(k);
        }
        if (nLeft == nPending) {
            const size_t k = pending[--nLeft];
            std::lock_guard lock(mShards[k].mutex);
            addShard(k);
        }
        nPending = nLeft;
    }
}

platform::Status SiteInventory::Visit(InventoryVisitor& visitor)
{
    std::array<std::unique_lock<std::mutex>, kShards> locks;
    for (size_t k = 0; k < kShards; ++k)
        locks[k] = std::unique_lock(mShards[k].mutex);
    if (Runs() > 0) {
        // The rest goes out as runs too, so that all can be merged.
        for (Shard& shard : mShards) {
            const size_t nRuns = shard.runs.size();
            Spill(shard);
            if (shard.runs.size() == nRuns)
                return platform::Status::Error("inventory", "",
                                               "a sorted run could not be written");
        }
        return VisitRuns(visitor);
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

// Merges the runs of one shard into one, counting what its sections need. Nothing changes when
// the merged run cannot be written.
platform::Status MergeShardRuns(SiteInventory::Shard& shard,
                                std::array<SiteInventory::Stats, kKinds>& stats)
{
    std::vector<std::unique_ptr<EntrySource>> sources;
    for (const platform::ScratchFile& run : shard.runs)
        sources.push_back(std::make_unique<RunReader>(run));
    const bool bRewrite = shard.runs.size() > 1;
    platform::ScratchFile merged;
    if (bRewrite)
        if (platform::Status status = merged.Open(); !status.ok())
            return status;
    SourceMerge merge(std::move(sources));
    TargetKind kind;
    std::string sTarget, sBlock;
    int64_t nCount, nPages;
    while (merge.Next(kind, sTarget, nCount, nPages)) {
        SiteInventory::Stats& s = stats[static_cast<size_t>(kind)];
        ++s.nEntries;
        s.nMaxCount = std::max(s.nMaxCount, nCount);
        s.nMaxPages = std::max(s.nMaxPages, nPages);
        if (!bRewrite)
            continue;
        AppendRecord(sBlock, kind, sTarget, nCount, nPages);
        if (sBlock.size() >= (size_t(1) << 16)) {
            if (platform::Status status = merged.Append(sBlock); !status.ok())
                return status;
            sBlock.clear();
        }
    }
    if (platform::Status status = merge.status(); !status.ok())
        return status;
    if (!bRewrite)
        return platform::Status::Ok();
    if (platform::Status status = merged.Append(sBlock); !status.ok())
        return status;
    shard.runs.clear();
    shard.runs.push_back(std::move(merged));
    return platform::Status::Ok();
}

} // namespace

platform::Status SiteInventory::VisitRuns(InventoryVisitor& visitor)
{
    // First each shard's runs are merged into one, the shards at once: they hold different
    // targets, so their counts add up to what the sections need before their entries.
    std::array<std::array<Stats, kKinds>, kShards> shardStats {};
    std::array<platform::Status, kShards> statuses;
    {
        std::vector<std::thread> threads;
        for (size_t k = 0; k < kShards; ++k) {
            auto merge = [&, k] { statuses[k] = MergeShardRuns(mShards[k], shardStats[k]); };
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
    std::vector<std::unique_ptr<EntrySource>> sources;
    for (const Shard& shard : mShards)
        for (const platform::ScratchFile& run : shard.runs)
            sources.push_back(std::make_unique<RunReader>(run));
    return Emit(SourceMerge(std::move(sources)), mStats, visitor);
}
