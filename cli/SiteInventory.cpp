#include "cli/SiteInventory.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <queue>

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

// Reads the records of one run in order, a block at a time.
class RunReader
{
public:
    explicit RunReader(const platform::ScratchFile& file) : mFile(file) { }

    // The next record into the members below; false at the end of the run or on an error.
    bool Next()
    {
        char head[kRecordHead];
        if (!Take(head, kRecordHead))
            return false;
        mKind = static_cast<TargetKind>(head[0]);
        std::memcpy(&mCount, head + 1, 8);
        std::memcpy(&mPages, head + 9, 8);
        uint32_t nLength;
        std::memcpy(&nLength, head + 17, 4);
        mTarget.resize(nLength);
        return Take(mTarget.data(), nLength);
    }
    const platform::Status& status() const { return mStatus; }

    TargetKind mKind = TargetKind::Link;
    int64_t mCount = 0;
    int64_t mPages = 0;
    std::string mTarget;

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
    std::string mBuffer;
    size_t mAt = 0;
    int64_t mOffset = 0;
    platform::Status mStatus;
};

// Merges runs into one sequence in the inventory's order, the entries of one target summed.
class RunMerge
{
public:
    explicit RunMerge(const std::vector<platform::ScratchFile>& runs)
    {
        mReaders.reserve(runs.size());
        for (const platform::ScratchFile& run : runs)
            mReaders.emplace_back(run);
        for (size_t i = 0; i < mReaders.size(); ++i)
            Advance(i);
    }

    // The next merged entry; false at the end.
    bool Next(TargetKind& kind, std::string& sTarget, int64_t& nCount, int64_t& nPages)
    {
        if (mHeap.empty())
            return false;
        const size_t first = mHeap.top();
        mHeap.pop();
        kind = mReaders[first].mKind;
        sTarget.swap(mReaders[first].mTarget);
        nCount = mReaders[first].mCount;
        nPages = mReaders[first].mPages;
        Advance(first);
        while (!mHeap.empty()) {
            RunReader& r = mReaders[mHeap.top()];
            if (r.mKind != kind || r.mTarget != sTarget)
                break;
            nCount = SaturatedSum(nCount, r.mCount);
            nPages = SaturatedSum(nPages, r.mPages);
            const size_t i = mHeap.top();
            mHeap.pop();
            Advance(i);
        }
        return true;
    }

    platform::Status status() const
    {
        for (const RunReader& r : mReaders)
            if (!r.status().ok())
                return r.status();
        return platform::Status::Ok();
    }

private:
    void Advance(size_t i)
    {
        if (mReaders[i].Next())
            mHeap.push(i);
    }

    struct After
    {
        const std::vector<RunReader>* readers;
        bool operator()(size_t a, size_t b) const
        {
            const RunReader& x = (*readers)[a];
            const RunReader& y = (*readers)[b];
            if (x.mKind != y.mKind)
                return x.mKind > y.mKind;
            return x.mTarget > y.mTarget;
        }
    };

    std::vector<RunReader> mReaders;
    std::priority_queue<size_t, std::vector<size_t>, After> mHeap { After { &mReaders } };
};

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

SiteInventory::SiteInventory(size_t nMemoryBudget) : mSpillBytes(nMemoryBudget / 4) { }

void SiteInventory::AddLocked(TargetKind kind, std::string_view sTarget, int64_t nCount)
{
    Table& table = mTables[static_cast<size_t>(kind)];
    const OccurrenceCounter::Change change = table.counts.Count(sTarget, nCount);
    if (sTarget.empty())
        return;
    if (change.nIndex >= table.pages.size())
        table.pages.push_back(0);
    table.pages[change.nIndex] = SaturatedSum(table.pages[change.nIndex], 1);
}

void SiteInventory::Add(const Findings& findings)
{
    if (findings.outcome != PageOutcome::Scanned)
        return;
    std::lock_guard lock(mMutex);
    const std::pair<TargetKind, const std::vector<CountedTarget>*> lists[] = {
        { TargetKind::Link, &findings.links },
        { TargetKind::Image, &findings.images },
        { TargetKind::Css, &findings.css },
    };
    for (const auto& [kind, list] : lists)
        for (const CountedTarget& t : *list)
            AddLocked(kind, t.sTarget, t.nCount);
    for (const ScriptEntry& e : findings.scripts)
        AddLocked(TargetKind::Script, InventoryTarget(e), 1);
    if (!mSpillFailed && MemoryBytes() > mSpillBytes)
        Spill();
}

size_t SiteInventory::MemoryBytes() const
{
    size_t n = 0;
    for (const Table& table : mTables)
        n += table.counts.MemoryBytes() + table.pages.capacity() * sizeof(int64_t);
    return n;
}

void SiteInventory::Spill()
{
    platform::ScratchFile run;
    if (!run.Open().ok()) {
        mSpillFailed = true;
        return;
    }
    std::string sBlock;
    for (size_t k = 0; k < kKinds; ++k) {
        Table& table = mTables[k];
        for (const uint32_t i : table.counts.Order()) {
            AppendRecord(sBlock, static_cast<TargetKind>(k), table.counts.TextAt(i),
                         table.counts.CountAt(i), table.pages[i]);
            if (sBlock.size() >= (size_t(1) << 16)) {
                if (!run.Append(sBlock).ok()) {
                    mSpillFailed = true;
                    return;
                }
                sBlock.clear();
            }
        }
    }
    if (!run.Append(sBlock).ok()) {
        mSpillFailed = true;
        return;
    }
    for (Table& table : mTables) {
        table.counts.Clear();
        std::vector<int64_t>().swap(table.pages);
    }
    mRuns.push_back(std::move(run));
}

platform::Status SiteInventory::Visit(InventoryVisitor& visitor)
{
    std::lock_guard lock(mMutex);
    if (!mRuns.empty()) {
        // The rest goes out as a run of its own, so that all can be merged.
        const size_t nRuns = mRuns.size();
        Spill();
        if (mRuns.size() == nRuns)
            return platform::Status::Error("inventory", "", "a sorted run could not be written");
        return VisitRuns(visitor);
    }
    for (size_t k = 0; k < kKinds; ++k) {
        const Table& table = mTables[k];
        int64_t nMaxCount = 0, nMaxPages = 0;
        for (size_t i = 0; i < table.pages.size(); ++i) {
            nMaxCount = std::max(nMaxCount, table.counts.CountAt(static_cast<uint32_t>(i)));
            nMaxPages = std::max(nMaxPages, table.pages[i]);
        }
        const auto kind = static_cast<TargetKind>(k);
        visitor.Section(kind, static_cast<int64_t>(table.pages.size()), nMaxCount, nMaxPages);
        for (const uint32_t i : table.counts.Order())
            visitor.Entry(kind, table.counts.TextAt(i), table.counts.CountAt(i),
                          table.pages[i]);
    }
    return platform::Status::Ok();
}

platform::Status SiteInventory::VisitRuns(InventoryVisitor& visitor)
{
    // What the sections need before their entries, from a first merge.
    struct Stats
    {
        int64_t nEntries = 0, nMaxCount = 0, nMaxPages = 0;
    };
    std::array<Stats, kKinds> stats {};
    TargetKind kind;
    std::string sTarget;
    int64_t nCount, nPages;
    {
        RunMerge merge(mRuns);
        while (merge.Next(kind, sTarget, nCount, nPages)) {
            Stats& s = stats[static_cast<size_t>(kind)];
            ++s.nEntries;
            s.nMaxCount = std::max(s.nMaxCount, nCount);
            s.nMaxPages = std::max(s.nMaxPages, nPages);
        }
        if (platform::Status status = merge.status(); !status.ok())
            return status;
    }
    size_t nNextSection = 0;
    auto sectionsUpTo = [&](size_t k) {
        for (; nNextSection <= k && nNextSection < kKinds; ++nNextSection) {
            const Stats& s = stats[nNextSection];
            visitor.Section(static_cast<TargetKind>(nNextSection), s.nEntries, s.nMaxCount,
                            s.nMaxPages);
        }
    };
    RunMerge merge(mRuns);
    while (merge.Next(kind, sTarget, nCount, nPages)) {
        sectionsUpTo(static_cast<size_t>(kind));
        visitor.Entry(kind, sTarget, nCount, nPages);
    }
    sectionsUpTo(kKinds - 1);
    return merge.status();
}
