#include "analysis/TextOrder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Eight bytes of a text from nFrom on as a number whose order is the bytes' order, bytes past
// the end as 0.
inline uint64_t WordAt(std::string_view s, size_t nFrom)
{
    uint64_t n = 0;
    if (nFrom + 8 <= s.size()) {
        std::memcpy(&n, s.data() + nFrom, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        n = __builtin_bswap64(n);
#endif
        return n;
    }
    // The last bytes, highest first, gathered in a register: bytes stored one by one and read
    // back as one word would wait for the stores to drain.
    size_t i = nFrom;
    for (; i < s.size(); ++i)
        n = n << 8 | static_cast<unsigned char>(s[i]);
    return i == nFrom ? 0 : n << (8 * (8 - (i - nFrom)));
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

// Segments of at least this many keys are sorted by their keys at once with a radix sort,
// passing over the bytes in which all keys agree: on many short or similar texts that is a few
// linear passes where splits around pivots take n log n steps. Digit 0 is nRest, digits 1 to 8
// the bytes of nWord from the lowest up.
constexpr size_t kRadixSegment = 256;

// The radix sort goes a byte at a time from the lowest through a second array of keys, for at
// most this many keys at once (1 MiB of spare keys). More are first split in place by their
// highest byte that differs (each bucket's keys swapped into it), and each bucket is sorted
// alike: the spare never grows with the number of texts.
constexpr size_t kSpareKeys = size_t { 1 } << 16;

inline uint32_t DigitOf(const SortKey& k, int d)
{
    return d == 0 ? k.nRest : static_cast<uint32_t>((k.nWord >> (8 * (d - 1))) & 0xff);
}

// The keys sorted, a byte at a time from the lowest; spare gets room for n keys.
void SortKeysFromLowest(SortKey* keys, size_t n, std::vector<SortKey>& spare,
                        std::vector<size_t>& counts)
{
    counts.assign(9 * 256, 0);
    for (size_t i = 0; i < n; ++i)
        for (int d = 0; d < 9; ++d)
            ++counts[256 * d + DigitOf(keys[i], d)];
    spare.resize(n);
    SortKey* from = keys;
    SortKey* to = spare.data();
    for (int d = 0; d < 9; ++d) {
        size_t* c = &counts[256 * static_cast<size_t>(d)];
        if (c[DigitOf(from[0], d)] == n)
            continue; // all keys agree in this byte
        size_t nSum = 0;
        for (int v = 0; v < 256; ++v)
            nSum += std::exchange(c[v], nSum);
        for (size_t i = 0; i < n; ++i)
            to[c[DigitOf(from[i], d)]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys)
        std::copy(from, from + n, keys);
}

// The keys sorted, all of them agreeing in the digits above d.
void RadixSortKeys(SortKey* keys, size_t n, std::vector<SortKey>& spare,
                   std::vector<size_t>& counts, int d = 8)
{
    if (n <= kSpareKeys) {
        SortKeysFromLowest(keys, n, spare, counts);
        return;
    }
    size_t bucket[256];
    for (;; --d) {
        std::fill(std::begin(bucket), std::end(bucket), size_t { 0 });
        for (size_t i = 0; i < n; ++i)
            ++bucket[DigitOf(keys[i], d)];
        if (bucket[DigitOf(keys[0], d)] != n)
            break;
        if (d == 0)
            return; // all keys are equal
    }
    // next[v]: where the next key of bucket v goes; end[v]: where the bucket ends.
    size_t next[256], end[256];
    size_t nSum = 0;
    for (int v = 0; v < 256; ++v) {
        next[v] = nSum;
        nSum += bucket[v];
        end[v] = nSum;
    }
    for (uint32_t v = 0; v < 256; ++v) {
        while (next[v] < end[v]) {
            // Carries the key found at the bucket's next place to its own bucket, and the key
            // found there on, until one of bucket v comes back.
            SortKey key = keys[next[v]];
            for (uint32_t w = DigitOf(key, d); w != v; w = DigitOf(key, d))
                std::swap(key, keys[next[w]++]);
            keys[next[v]++] = key;
        }
    }
    if (d == 0)
        return;
    size_t nBegin = 0;
    for (int v = 0; v < 256; ++v) {
        const size_t nCount = bucket[v];
        if (nCount >= kRadixSegment)
            RadixSortKeys(keys + nBegin, nCount, spare, counts, d - 1);
        else if (nCount > 1)
            std::sort(keys + nBegin, keys + nBegin + nCount, KeyLess);
        nBegin += nCount;
    }
}

} // namespace

std::vector<uint32_t> TextOrder(size_t nTexts, uint64_t nSeed, TextSource source,
                                const void* context)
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
        // Texts are shorter than 4 GiB, and so are the depths; 16 bytes a segment.
        uint32_t nBegin, nEnd, nDepth;
        bool bKeysRead; // the keys of the segment are those of nDepth
    };
    std::vector<SortKey> keys(nTexts);
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].nEntry = static_cast<uint32_t>(i);
    PivotSource pivots(nSeed);
    std::vector<SortKey> spare;
    std::vector<size_t> counts;
    std::vector<Segment> segments;
    auto push = [&](size_t nBegin, size_t nEnd, size_t nDepth, bool bKeysRead) {
        segments.push_back({ static_cast<uint32_t>(nBegin), static_cast<uint32_t>(nEnd),
                             static_cast<uint32_t>(nDepth), bKeysRead });
    };
    push(0, keys.size(), 0, false);
    auto deeper = [&](size_t nBegin, size_t nEnd, size_t nDepth) {
        // Equal keys that end within their word belong to one text, counted once.
        if (nEnd - nBegin > 1 && keys[nBegin].nRest == 9)
            push(nBegin, nEnd, nDepth + 8, false);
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
                const std::string_view s = source(context, k[i].nEntry);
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
        push(seg.nBegin, seg.nBegin + nLess, seg.nDepth, true);
        push(seg.nBegin + nMore, seg.nEnd, seg.nDepth, true);
        deeper(seg.nBegin + nLess, seg.nBegin + nMore, seg.nDepth);
    }
    std::vector<uint32_t> order;
    order.reserve(keys.size());
    for (const SortKey& key : keys)
        order.push_back(key.nEntry);
    return order;
}
