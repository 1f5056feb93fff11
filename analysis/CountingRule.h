#pragma once
// The counting rule of the result lists: a text met again has its count raised by one, a new
// text is added with the count 1.

#include "analysis/TargetList.h"
#include "text/QuickHash.h"
#include "text/SipHash.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

// Counts texts by the counting rule, and gives them back in the report's order. Texts compare
// exactly, byte by byte; the empty text is never counted (the lists refuse it).
//
// Linear in what it is given, whatever the texts, and the order is made once, when the texts are
// asked for. A text is found by a quick hash keyed per process (text::QuickHash); a lookup that
// passes more than kLongestChain other texts in its bucket, which ordinary texts all but never
// do, turns the counter for good to SipHash keyed per process, under which no page can make
// texts collide without the key: every entry is hashed again once (in time linear in the texts
// held), and no lookup ever walks a long chain. Not for use by several threads at once; separate
// counters may run in parallel.
class OccurrenceCounter
{
public:
    // How the counter holds a new text: a copy of its own, or only where the caller keeps it
    // (each text counted must then stay valid and unchanged as long as the counter holds it).
    enum class Texts { Copied, Viewed };

    explicit OccurrenceCounter(Texts texts = Texts::Copied);
    // A counter whose hashes are keyed by key instead of the process's key (tests that choose
    // colliding texts).
    OccurrenceCounter(Texts texts, const text::SipKey& key);

    // A text's count before and after it was counted (nBefore is 0 for a new text), and its
    // index: the number of distinct texts counted before it was first.
    struct Change
    {
        int64_t nBefore = 0;
        int64_t nAfter = 0;
        uint32_t nIndex = 0;
    };

    // Counts nTimes occurrences of sText at once, as nTimes calls of the rule would. A new text
    // starts at nTimes; a count that would pass the largest 64-bit number stays there.
    Change Count(std::string_view sText, int64_t nTimes = 1)
    {
        return sText.empty() ? Change {} : CountHashed(sText, HashOf(sText), nTimes);
    }
    void Clear();
    // Empties the counter as Clear does, but keeps its memory (its chunks of entries, blocks of
    // texts and buckets) for the texts counted next: a counter filled and emptied again and
    // again allocates and touches its memory once, not once each time.
    void Reset();

    // Count in two steps, for a caller with other work to do meanwhile: the hash a text is
    // looked up by, a hint to fetch the memory of its lookup, and the count with that hash
    // (nHash must be HashOf(sText) taken at any time before, sText not empty; a counter turned
    // to SipHash meanwhile takes the text's SipHash itself). The hint can be given any time
    // before; it changes nothing but the speed.
    uint64_t HashOf(std::string_view sText) const
    {
        return mKeyed ? text::SipHash13(mKey, sText) : text::QuickHash(mKey, sText);
    }
    void Prefetch(uint64_t nHash) const
    {
        if (!mBuckets.empty())
            __builtin_prefetch(&mBuckets[nHash & (mBuckets.size() - 1)]);
    }
    // The second hint, once the first has had time: the first entry of the text's bucket.
    void PrefetchEntry(uint64_t nHash)
    {
        if (mBuckets.empty())
            return;
        if (const uint32_t k = mBuckets[nHash & (mBuckets.size() - 1)]; k != 0)
            __builtin_prefetch(&EntryAtPlace(k - 1));
    }
    Change CountHashed(std::string_view sText, uint64_t nHash, int64_t nTimes = 1);

    // The texts counted so far with their counts, in the report's order (ascending by exact
    // byte comparison; a text that is the start of another comes first), after which the counter
    // is empty. The entries are let go as the list is built, so the two are not held whole at
    // once.
    TargetList TakeTargets();

    // The indices of the texts in the report's order.
    std::vector<uint32_t> Order() const;
    std::string_view TextAt(uint32_t nIndex) const { return TextOf(EntryAt(nIndex)); }
    int64_t CountAt(uint32_t nIndex) const { return EntryAt(nIndex).nCount; }

    // The number of distinct texts counted.
    size_t Size() const { return mSize; }
    // What the counter takes in memory, about: the bytes it wrote (the unused end of its newest
    // chunk of entries or block of texts is address space only). The memory kept by Reset for
    // the texts to come is not counted; it is at most what was counted before the Reset.
    size_t MemoryBytes() const;
    // The length of the distinct texts together.
    size_t TextBytes() const { return mTextBytes; }
    // Whether the counter has turned to SipHash.
    bool Keyed() const { return mKeyed; }

    // The most other texts a lookup passes in its bucket before the counter turns to SipHash.
    static constexpr int kLongestChain = 16;

private:
    // A distinct text, in the order first counted. Its bytes stand where the caller keeps them
    // (viewed) or in one of the counter's blocks of texts (copied).
    struct Entry
    {
        uint64_t nHash;
        const char* pText;
        uint32_t nLength;
        uint32_t nNext; // 1 + the place of the next entry in the same bucket, 0 at the end
        int64_t nCount;
    };

    // The entries stand in chunks of 16, 32, 64, ... entries, each twice the one before: a
    // chunk, once made, never moves, so the counter grows without copying what it holds and
    // without holding it twice meanwhile, and no more than the newest chunk is left unused.
    static constexpr int kFirstChunkBits = 4;
    static size_t ChunkOf(size_t nIndex, size_t& nInChunk)
    {
        const size_t j = nIndex + (size_t { 1 } << kFirstChunkBits);
        const int nTop = std::bit_width(j) - 1;
        nInChunk = j - (size_t { 1 } << nTop);
        return static_cast<size_t>(nTop - kFirstChunkBits);
    }
    static size_t ChunkLength(size_t nChunk) { return size_t { 1 } << (nChunk + kFirstChunkBits); }
    // The buckets name an entry by its place: its chunk in the high bits, where it stands in the
    // chunk in the low ones, so that a lookup finds it with a shift and a mask. 2^28 entries at
    // most (chunks of up to 2^27).
    static constexpr int kPlaceBits = 27;
    static constexpr size_t kMaxChunks = 24;
    static uint32_t PlaceOf(size_t nChunk, size_t nInChunk)
    {
        return static_cast<uint32_t>(nChunk << kPlaceBits | nInChunk);
    }
    static uint32_t IndexOfPlace(uint32_t nPlace)
    {
        const size_t nChunk = nPlace >> kPlaceBits;
        return static_cast<uint32_t>(ChunkLength(nChunk) - ChunkLength(0)
                                     + (nPlace & ((uint32_t { 1 } << kPlaceBits) - 1)));
    }
    Entry& EntryAtPlace(uint32_t nPlace)
    {
        return mChunks[nPlace >> kPlaceBits][nPlace & ((uint32_t { 1 } << kPlaceBits) - 1)];
    }
    const Entry& EntryAt(size_t nIndex) const
    {
        size_t nInChunk = 0;
        const size_t nChunk = ChunkOf(nIndex, nInChunk);
        return mChunks[nChunk][nInChunk];
    }
    Entry& EntryAt(size_t nIndex)
    {
        return const_cast<Entry&>(std::as_const(*this).EntryAt(nIndex));
    }
    static std::string_view TextOf(const Entry& e) { return { e.pText, e.nLength }; }
    // A new entry at the end; nPlace gets its place.
    Entry& AddEntry(uint32_t& nPlace);
    const char* KeepText(std::string_view sText);
    void Grow();
    // Hashes every entry again by SipHash and fills the buckets anew.
    void TurnKeyed();
    void FillBuckets();

    text::SipKey mKey;
    std::vector<std::unique_ptr<Entry[]>> mChunks;
    size_t mSize = 0; // entries
    // Copied texts: in blocks that are never moved, each text whole in one block; a text longer
    // than half the block it would start has a block of its own. Reset keeps the blocks that
    // are not a text's own as spare ones, taken again in their order.
    struct Block
    {
        std::unique_ptr<char[]> p;
        size_t nBytes;
        bool bOwn; // a single text's
    };
    std::vector<Block> mBlocks;
    std::vector<Block> mSpare;
    size_t mNextSpare = 0;
    char* mBlockFree = nullptr; // the unused end of the newest block
    size_t mBlockFreeBytes = 0;
    size_t mBlockBytes = 0; // the bytes written to blocks
    size_t mTextBytes = 0;
    bool mViewed;
    bool mKeyed = false; // hashed by SipHash, not text::QuickHash
    // Separate chaining: a bucket holds 1 + the index of its first entry, 0 when empty. A power
    // of two long, never fewer buckets than entries.
    std::vector<uint32_t> mBuckets;
};
