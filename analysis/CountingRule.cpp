#include "analysis/CountingRule.h"

#include "platform/RandomBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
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

// Eight bytes of a text from nFrom on as a number whose order is the bytes' order, bytes past
// the end as 0.
inline uint64_t WordAt(std::string_view s, size_t nFrom)
{
    uint64_t n = 0;
    if (nFrom + 8 <= s.size()) {
        std::memcpy(&n, s.data() + nFrom, 8);
    } else {
        unsigned char b[8] = {};
        for (size_t i = 0; nFrom + i < s.size(); ++i)
            b[i] = static_cast<unsigned char>(s[nFrom + i]);
        std::memcpy(&n, b, 8);
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    n = __builtin_bswap64(n);
#endif
    return n;
}

// A text's place in the sort at one depth: the eight bytes from there, and how many bytes the
// text has from there on, 9 standing for more than 8. Two texts with equal keys either go on
// past the word (nRest 9) and are told apart deeper, or are the same text.
struct SortKey
{
    uint64_t nWord;
    uint32_t nRest;
    uint32_t nEntry;
};

inline bool KeyLess(const SortKey& a, const SortKey& b)
{
    // For equal words, the text that ends within them comes first (it is the start of the
    // other), the shorter end before the longer.
    return a.nWord != b.nWord ? a.nWord < b.nWord : a.nRest < b.nRest;
}

inline bool KeySame(const SortKey& a, const SortKey& b)
{
    return a.nWord == b.nWord && a.nRest == b.nRest;
}

// The pivots of the sort are drawn from a generator seeded with the process's random key, so
// that a page cannot line its texts up against them.
class PivotSource
{
public:
    explicit PivotSource(uint64_t nSeed) : mState(nSeed) { }

    size_t Below(size_t n)
    {
        // splitmix64
        uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<size_t>(z % n);
    }

private:
    uint64_t mState;
};

// Segments shorter than this are sorted by insertion.
constexpr size_t kSmallSegment = 12;

// Segments of at least this many keys are sorted by their keys at once with a radix sort, a
// byte at a time from the lowest, passing over the bytes in which all keys agree: on many short
// or similar texts that is a few linear passes where splits around pivots take n log n steps.
// Digit 0 is nRest, digits 1 to 8 the bytes of nWord from the lowest up.
constexpr size_t kRadixSegment = 256;

void RadixSortKeys(SortKey* keys, size_t n, std::vector<SortKey>& spare,
                   std::vector<size_t>& counts)
{
    auto digit = [](const SortKey& k, int d) {
        return d == 0 ? k.nRest : static_cast<uint32_t>((k.nWord >> (8 * (d - 1))) & 0xff);
    };
    counts.assign(9 * 256, 0);
    for (size_t i = 0; i < n; ++i)
        for (int d = 0; d < 9; ++d)
            ++counts[256 * d + digit(keys[i], d)];
    spare.resize(n);
    SortKey* from = keys;
    SortKey* to = spare.data();
    for (int d = 0; d < 9; ++d) {
        size_t* c = &counts[256 * static_cast<size_t>(d)];
        if (c[digit(from[0], d)] == n)
            continue; // all keys agree in this byte
        size_t nSum = 0;
        for (int v = 0; v < 256; ++v)
            nSum += std::exchange(c[v], nSum);
        for (size_t i = 0; i < n; ++i)
            to[c[digit(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys)
        std::copy(from, from + n, keys);
}

} // namespace

OccurrenceCounter::OccurrenceCounter(Texts texts)
    : mKey(ProcessKey()), mViewed(texts == Texts::Viewed)
{ }

void OccurrenceCounter::Grow()
{
    const size_t nSize = mBuckets.empty() ? 64 : mBuckets.size() * 2;
    mBuckets.assign(nSize, 0);
    const size_t nMask = nSize - 1;
    for (size_t i = 0; i < mEntries.size(); ++i) {
        Entry& e = mEntries[i];
        uint32_t& head = mBuckets[e.nHash & nMask];
        e.nNext = head;
        head = static_cast<uint32_t>(i + 1);
    }
}

OccurrenceCounter::Change OccurrenceCounter::Count(std::string_view sText, int64_t nTimes)
{
    if (sText.empty())
        return {};
    const uint64_t nHash = text::SipHash13(mKey, sText);
    if (!mBuckets.empty()) {
        for (uint32_t k = mBuckets[nHash & (mBuckets.size() - 1)]; k != 0;) {
            Entry& e = mEntries[k - 1];
            if (e.nHash == nHash && TextOf(e) == sText) {
                const int64_t nBefore = e.nCount;
                if (__builtin_add_overflow(e.nCount, nTimes, &e.nCount))
                    e.nCount = nTimes > 0 ? std::numeric_limits<int64_t>::max()
                                          : std::numeric_limits<int64_t>::min();
                return { nBefore, e.nCount, k - 1 };
            }
            k = e.nNext;
        }
    }
    if (mEntries.size() >= mBuckets.size())
        Grow();
    uint32_t& head = mBuckets[nHash & (mBuckets.size() - 1)];
    const uintptr_t nWhere
        = mViewed ? reinterpret_cast<uintptr_t>(sText.data()) : uintptr_t { mTexts.size() };
    mEntries.push_back({ nHash, nWhere, static_cast<uint32_t>(sText.size()), head, nTimes });
    head = static_cast<uint32_t>(mEntries.size());
    if (!mViewed)
        mTexts += sText;
    mTextBytes += sText.size();
    return { 0, nTimes, static_cast<uint32_t>(mEntries.size() - 1) };
}

void OccurrenceCounter::Clear()
{
    std::vector<Entry>().swap(mEntries);
    std::string().swap(mTexts);
    mTextBytes = 0;
    std::vector<uint32_t>().swap(mBuckets);
}

std::vector<uint32_t> OccurrenceCounter::Order() const
{
    // A radix sort over eight-byte words, most significant first: a segment of texts that share
    // their first nDepth bytes is sorted by its words there, and each group of texts with the
    // same word is sorted next at nDepth + 8. A large segment is sorted by a radix sort of its
    // keys, a middling one split around a random pivot's word into the texts below it, those
    // with the same word and those above it (a three-way radix quicksort), a small one by
    // insertion. A text's key is read once per depth it reaches and each depth costs what
    // sorting its keys costs, so the work is about the bytes that tell the texts apart plus
    // N log N steps, whatever their shapes: chains of texts each the start of the next, long
    // shared starts and equal words stay linear in their bytes.
    struct Segment
    {
        size_t nBegin, nEnd, nDepth;
        bool bKeysRead; // the keys of the segment are those of nDepth
    };
    std::vector<SortKey> keys(mEntries.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].nEntry = static_cast<uint32_t>(i);
    PivotSource pivots(mKey.k0 ^ mKey.k1);
    std::vector<SortKey> spare;
    std::vector<size_t> counts;
    std::vector<Segment> segments { { 0, keys.size(), 0, false } };
    auto deeper = [&](size_t nBegin, size_t nEnd, size_t nDepth) {
        // Equal keys that end within their word belong to one text, counted once.
        if (nEnd - nBegin > 1 && keys[nBegin].nRest == 9)
            segments.push_back({ nBegin, nEnd, nDepth + 8, false });
    };
    while (!segments.empty()) {
        const Segment seg = segments.back();
        segments.pop_back();
        const size_t n = seg.nEnd - seg.nBegin;
        if (n < 2)
            continue;
        SortKey* k = keys.data() + seg.nBegin;
        if (!seg.bKeysRead) {
            for (size_t i = 0; i < n; ++i) {
                const std::string_view s = TextOf(mEntries[k[i].nEntry]);
                k[i].nWord = WordAt(s, seg.nDepth);
                k[i].nRest = static_cast<uint32_t>(std::min<size_t>(s.size() - seg.nDepth, 9));
            }
        }
        const SortKey pivot = k[pivots.Below(n)];
        // A large segment without a key that most share (many distinct words) goes by the radix
        // sort; one with such a key (texts that go on alike, apart from a few) by the split
        // around it, which costs one pass.
        bool bRadix = false;
        if (n >= kRadixSegment) {
            size_t nSame = 0;
            for (size_t i = 0; i < n; ++i)
                nSame += KeySame(k[i], pivot);
            bRadix = nSame < n / 2;
        }
        if (n < kSmallSegment || bRadix) {
            if (bRadix) {
                RadixSortKeys(k, n, spare, counts);
            } else {
                for (size_t i = 1; i < n; ++i)
                    for (size_t j = i; j > 0 && KeyLess(k[j], k[j - 1]); --j)
                        std::swap(k[j], k[j - 1]);
            }
            for (size_t i = 0; i < n;) {
                size_t j = i + 1;
                while (j < n && KeySame(k[j], k[i]))
                    ++j;
                deeper(seg.nBegin + i, seg.nBegin + j, seg.nDepth);
                i = j;
            }
            continue;
        }
        // [0, nLess) below the pivot, [nLess, nMore) equal to it, [nMore, n) above it.
        size_t nLess = 0, i = 0, nMore = n;
        while (i < nMore) {
            if (KeyLess(k[i], pivot))
                std::swap(k[i++], k[nLess++]);
            else if (KeyLess(pivot, k[i]))
                std::swap(k[i], k[--nMore]);
            else
                ++i;
        }
        segments.push_back({ seg.nBegin, seg.nBegin + nLess, seg.nDepth, true });
        segments.push_back({ seg.nBegin + nMore, seg.nEnd, seg.nDepth, true });
        deeper(seg.nBegin + nLess, seg.nBegin + nMore, seg.nDepth);
    }
    std::vector<uint32_t> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.nEntry);
    return order;
}

std::vector<CountedTarget> OccurrenceCounter::Targets() const
{
    const std::vector<uint32_t> order = Order();
    std::vector<CountedTarget> out;
    out.reserve(order.size());
    for (const uint32_t i : order) {
        const Entry& e = mEntries[i];
        out.push_back({ std::string(TextOf(e)), e.nCount });
    }
    return out;
}

size_t OccurrenceCounter::MemoryBytes() const
{
    return mEntries.capacity() * sizeof(Entry) + mTexts.capacity()
        + mBuckets.capacity() * sizeof(uint32_t);
}
