#pragma once
// Sorted runs of inventory entries and their merging: the inventory writes its tables out as
// runs when they pass its memory budget, reads them back a block at a time and merges them (and
// its tables still in memory) into one sequence in the inventory's order: kind, then exact byte
// order of the target.

#include "inventory/InventorySource.h"
#include "platform/SpillFiles.h"
#include "platform/Status.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// a + b, held at the ends of the range of int64_t.
int64_t SaturatedSum(int64_t a, int64_t b);

// A run is a sequence of records in the inventory's order: the kind (1 byte), count and pages
// (8 bytes each), the target's length (4 bytes) and its bytes.
inline constexpr size_t kRecordHead = 1 + 8 + 8 + 4;

void AppendRecord(std::string& sOut, TargetKind kind, std::string_view sTarget, int64_t nCount,
                  int64_t nPages);

// The key of an entry in the inventory's order, as bytes: the kind's byte, then the target.
// Keys compare as the entries do.
int CompareToKey(TargetKind kind, std::string_view sTarget, std::string_view sKey);

// Where the records of a run start, about every nStep bytes of it: the offset of a record and
// its key cut to its first kIndexKeyBytes bytes, in the run's order. A cut key is the start of
// its record's, so that it is never after it: a reader that starts at the last noted record
// whose key is before a key meets every record of the run at or after that key. Bounded in
// memory: once the notes pass nMaxBytes, every other one goes and the step doubles.
class RunIndex
{
public:
    static constexpr size_t kIndexKeyBytes = 256;

    RunIndex() = default;
    RunIndex(size_t nStep, size_t nMaxBytes)
        : mStep(std::max<size_t>(nStep, 1)), mMax(nMaxBytes) { }

    // The record at nOffset, offered in the run's order: noted when it is a step or more past
    // the one noted last.
    void Offer(int64_t nOffset, TargetKind kind, std::string_view sTarget);
    // Where to start reading the run to meet every record at or after sKey, a key of an index.
    int64_t StartFor(std::string_view sKey) const;
    const std::vector<std::string>& Keys() const { return mKeys; }

private:
    void Thin();

    size_t mStep = 1;
    size_t mMax = 0;
    int64_t mNext = 0; // the first offset the next note may have
    size_t mBytes = 0;
    std::vector<int64_t> mOffsets;
    std::vector<std::string> mKeys;
};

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
    void SetKey();
};

// Reads the records of one run in order, a block at a time, from a record's start.
class RunReader final : public EntrySource
{
public:
    explicit RunReader(const platform::SpillFile& file, int64_t nFrom = 0)
        : mFile(file), mOffset(nFrom)
    { }

    bool Next() override;
    platform::Status status() const override { return mStatus; }

private:
    bool Take(char* p, size_t n);

    static constexpr size_t kBlock = size_t(1) << 16;

    const platform::SpillFile& mFile;
    std::string mText;
    std::unique_ptr<char[]> mBuffer; // kBlock long once the first block is read
    size_t mSize = 0; // of what mBuffer holds
    size_t mAt = 0;
    int64_t mOffset = 0; // of the end of what mBuffer holds in the run
    platform::Status mStatus;
};

// Merges sources into one sequence in the inventory's order, the entries of one target summed.
// The sources not at their end stand in a binary heap by their current entry.
class SourceMerge
{
public:
    explicit SourceMerge(std::vector<std::unique_ptr<EntrySource>> sources);

    // The next merged entry; false at the end.
    bool Next(TargetKind& kind, std::string& sTarget, int64_t& nCount, int64_t& nPages);

    // The next entry of sources that never hold one target both (the shards): handed on where
    // it stands, valid until the next call, with nothing to sum; false at the end.
    bool NextDistinct(TargetKind& kind, std::string_view& sTarget, int64_t& nCount,
                      int64_t& nPages);

    platform::Status status() const;

private:
    static bool Before(const EntrySource* x, const EntrySource* y);
    // The top source moves on to its next entry, or leaves the heap at its end.
    void AdvanceTop();
    void SiftDown(size_t i);

    std::vector<std::unique_ptr<EntrySource>> mSources;
    std::vector<EntrySource*> mHeap;
    bool mAdvance = false; // NextDistinct: the top entry was handed on
};
