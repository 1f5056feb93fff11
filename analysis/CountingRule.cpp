#include "analysis/CountingRule.h"

#include "analysis/TextOrder.h"
#include "platform/RandomBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

// One key for the whole process, drawn when the first counter is made; it never changes, so
// counters on several threads read it without a lock.
const text::SipKey& ProcessKey()
{
    static const text::SipKey key = [] {
        text::SipKey k;
        platform::RandomBytes(&k, sizeof k);
        return k;
    }();
    return key;
}

// Blocks of copied texts are at least this long and at most the largest (a text longer than
// half a block has one of its own).
constexpr size_t kFirstBlock = 1024;
constexpr size_t kLargestBlock = size_t { 1 } << 20;

} // namespace

OccurrenceCounter::OccurrenceCounter(Texts texts)
    : mKey(ProcessKey()), mViewed(texts == Texts::Viewed)
{ }

OccurrenceCounter::OccurrenceCounter(Texts texts, const text::SipKey& key)
    : mKey(key), mViewed(texts == Texts::Viewed)
{ }

void OccurrenceCounter::Grow()
{
    const size_t nSize = mBuckets.empty() ? 64 : mBuckets.size() * 2;
    mBuckets.assign(nSize, 0);
    FillBuckets();
}

void OccurrenceCounter::TurnKeyed()
{
    mKeyed = true;
    for (size_t c = 0, i = 0; i < mSize; ++c) {
        Entry* chunk = mChunks[c].get();
        const size_t n = std::min(ChunkLength(c), mSize - i);
        for (size_t k = 0; k < n; ++k, ++i)
            chunk[k].nHash = text::SipHash13(mKey, TextOf(chunk[k]));
    }
    std::fill(mBuckets.begin(), mBuckets.end(), 0);
    FillBuckets();
}

void OccurrenceCounter::FillBuckets()
{
    const size_t nMask = mBuckets.size() - 1;
    for (size_t c = 0, i = 0; i < mSize; ++c) {
        Entry* chunk = mChunks[c].get();
        const size_t n = std::min(ChunkLength(c), mSize - i);
        for (size_t k = 0; k < n; ++k, ++i) {
            uint32_t& head = mBuckets[chunk[k].nHash & nMask];
            chunk[k].nNext = head;
            head = PlaceOf(c, k) + 1;
        }
    }
}

OccurrenceCounter::Entry& OccurrenceCounter::AddEntry(uint32_t& nPlace)
{
    size_t nInChunk = 0;
    const size_t nChunk = ChunkOf(mSize, nInChunk);
    if (nChunk == mChunks.size()) { // else a chunk kept by Reset
        if (nChunk == kMaxChunks)
            throw std::length_error("a counter holds at most 2^28 texts");
        mChunks.push_back(std::make_unique_for_overwrite<Entry[]>(ChunkLength(nChunk)));
    }
    ++mSize;
    nPlace = PlaceOf(nChunk, nInChunk);
    return mChunks[nChunk][nInChunk];
}

const char* OccurrenceCounter::KeepText(std::string_view sText)
{
    const size_t n = sText.size();
    char* p = nullptr;
    if (n <= mBlockFreeBytes) {
        p = mBlockFree;
        mBlockFree += n;
        mBlockFreeBytes -= n;
    } else {
        // About twice what the blocks hold so far, so that there are few blocks.
        const size_t nNext = std::clamp(2 * mBlockBytes, kFirstBlock, kLargestBlock);
        if (n > nNext / 2) {
            // A block of its own: the room left in the newest block stays for the next texts.
            mBlocks.push_back({ std::make_unique_for_overwrite<char[]>(n), n, true });
            p = mBlocks.back().p.get();
        } else {
            // A spare block too small for this text is let go.
            while (mNextSpare < mSpare.size() && mSpare[mNextSpare].nBytes < n)
                mSpare[mNextSpare++].p.reset();
            if (mNextSpare < mSpare.size())
                mBlocks.push_back(std::move(mSpare[mNextSpare++]));
            else
                mBlocks.push_back({ std::make_unique_for_overwrite<char[]>(nNext), nNext, false });
            p = mBlocks.back().p.get();
            mBlockFree = p + n;
            mBlockFreeBytes = mBlocks.back().nBytes - n;
        }
    }
    std::memcpy(p, sText.data(), n);
    mBlockBytes += n;
    return p;
}

OccurrenceCounter::Change OccurrenceCounter::CountHashed(std::string_view sText, uint64_t nHash,
                                                         int64_t nTimes)
{
    if (mKeyed)
        nHash = text::SipHash13(mKey, sText); // the hash given may be a quick one
    if (!mBuckets.empty()) {
        int nPassed = 0;
        for (uint32_t k = mBuckets[nHash & (mBuckets.size() - 1)]; k != 0; ++nPassed) {
            if (nPassed == kLongestChain && !mKeyed) {
                TurnKeyed();
                return CountHashed(sText, nHash, nTimes);
            }
            Entry& e = EntryAtPlace(k - 1);
            if (e.nHash == nHash && TextOf(e) == sText) {
                const int64_t nBefore = e.nCount;
                if (__builtin_add_overflow(e.nCount, nTimes, &e.nCount))
                    e.nCount = nTimes > 0 ? std::numeric_limits<int64_t>::max()
                                          : std::numeric_limits<int64_t>::min();
                return { nBefore, e.nCount, IndexOfPlace(k - 1) };
            }
            k = e.nNext;
        }
    }
    if (mSize >= mBuckets.size())
        Grow();
    uint32_t& head = mBuckets[nHash & (mBuckets.size() - 1)];
    const char* pText = mViewed ? sText.data() : KeepText(sText);
    uint32_t nPlace = 0;
    AddEntry(nPlace) = { nHash, pText, static_cast<uint32_t>(sText.size()), head, nTimes };
    head = nPlace + 1;
    mTextBytes += sText.size();
    return { 0, nTimes, static_cast<uint32_t>(mSize - 1) };
}

void OccurrenceCounter::Clear()
{
    std::vector<std::unique_ptr<Entry[]>>().swap(mChunks);
    mSize = 0;
    std::vector<Block>().swap(mBlocks);
    std::vector<Block>().swap(mSpare);
    mNextSpare = 0;
    mBlockFree = nullptr;
    mBlockFreeBytes = 0;
    mBlockBytes = 0;
    mTextBytes = 0;
    std::vector<uint32_t>().swap(mBuckets);
}

void OccurrenceCounter::Reset()
{
    mSize = 0;
    std::vector<Block> spare;
    for (Block& block : mBlocks)
        if (!block.bOwn)
            spare.push_back(std::move(block));
    for (size_t i = mNextSpare; i < mSpare.size(); ++i)
        spare.push_back(std::move(mSpare[i]));
    mSpare = std::move(spare);
    mNextSpare = 0;
    std::vector<Block>().swap(mBlocks);
    mBlockFree = nullptr;
    mBlockFreeBytes = 0;
    mBlockBytes = 0;
    mTextBytes = 0;
    std::fill(mBuckets.begin(), mBuckets.end(), 0);
}

std::vector<uint32_t> OccurrenceCounter::Order() const
{
    return TextOrder(mSize, mKey.k0 ^ mKey.k1, [this](uint32_t nIndex) { return TextAt(nIndex); });
}

TargetList OccurrenceCounter::TakeTargets()
{
    // The buckets are not needed to build the list; the entries go chunk by chunk as they are
    // copied.
    std::vector<uint32_t>().swap(mBuckets);
    TargetList list;
    list.reserve(mSize, mTextBytes);
    // The sort reads each text where it stood while counted, not its copy in the list: texts
    // that share their start often share their bytes there (a chain of texts each the start of
    // the next, all views of one place in a page), and the sort reads them at the same depths
    // together, where their copies stand apart and each read would miss the cache.
    std::vector<const char*> where;
    where.reserve(mSize);
    for (size_t c = 0, i = 0; i < mSize; ++c) {
        const Entry* chunk = mChunks[c].get();
        const size_t n = std::min(ChunkLength(c), mSize - i);
        for (size_t k = 0; k < n; ++k) {
            list.push_back({ TextOf(chunk[k]), chunk[k].nCount });
            where.push_back(chunk[k].pText);
        }
        mChunks[c].reset();
        i += n;
    }
    std::vector<uint32_t> order
        = TextOrder(list.size(), mKey.k0 ^ mKey.k1, [&list, &where](uint32_t nIndex) {
              return std::string_view(where[nIndex], list[nIndex].sTarget.size());
          });
    std::vector<const char*>().swap(where);
    Clear(); // copied texts are let go once sorted
    list.Reorder(std::move(order));
    return list;
}

size_t OccurrenceCounter::MemoryBytes() const
{
    return mSize * sizeof(Entry) + mBlockBytes + mBuckets.capacity() * sizeof(uint32_t);
}
