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

// The number of bytes a and b share from nFrom on, at most nMax (which neither may exceed).
inline size_t SharedFrom(std::string_view a, std::string_view b, size_t nFrom, size_t nMax)
{
    size_t k = 0;
    for (; k + 8 <= nMax; k += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + nFrom + k, 8);
        std::memcpy(&y, b.data() + nFrom + k, 8);
        if (x != y) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return k + static_cast<size_t>(__builtin_ctzll(x ^ y)) / 8;
#else
            return k + static_cast<size_t>(__builtin_clzll(x ^ y)) / 8;
#endif
        }
    }
    while (k < nMax && a[nFrom + k] == b[nFrom + k])
        ++k;
    return k;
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

// A text's place in the sort: the eight bytes at the depth being sorted, and how many bytes the
// text has from that depth on, 9 standing for more than 8.
struct SortKey
{
    uint64_t nWord;
    uint32_t nRest;
    uint32_t nEntry;
};

// Sorts by word, and for equal words the text that ends within them first (it is the start of
// the other), the shorter end before the longer. Many keys go by a radix sort, a byte at a
// time from the lowest, passing over the bytes in which all keys agree: on many short or
// similar texts that is a few linear passes where a comparison sort needs n log n steps.
void SortByWord(SortKey* keys, size_t n, std::vector<SortKey>& spare)
{
    if (n < 256) {
        std::sort(keys, keys + n, [](const SortKey& a, const SortKey& b) {
            return a.nWord != b.nWord ? a.nWord < b.nWord : a.nRest < b.nRest;
        });
        return;
    }
    // Digit 0 is nRest, digits 1 to 8 the bytes of nWord from the lowest up.
    auto digit = [](const SortKey& k, int d) {
        return d == 0 ? k.nRest : static_cast<uint32_t>((k.nWord >> (8 * (d - 1))) & 0xff);
    };
    std::vector<size_t> counts(9 * 256, 0);
    for (size_t i = 0; i < n; ++i)
        for (int d = 0; d < 9; ++d)
            ++counts[256 * d + digit(keys[i], d)];
    spare.resize(n);
    SortKey* from = keys;
    SortKey* to = spare.data();
    for (int d = 0; d < 9; ++d) {
        size_t* c = &counts[256 * d];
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

OccurrenceCounter::OccurrenceCounter() : mKey(ProcessKey()) { }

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

void OccurrenceCounter::Count(std::string_view sText, int64_t nTimes)
{
    if (sText.empty())
        return;
    const uint64_t nHash = text::SipHash13(mKey, sText);
    if (!mBuckets.empty()) {
        for (uint32_t k = mBuckets[nHash & (mBuckets.size() - 1)]; k != 0;) {
            Entry& e = mEntries[k - 1];
            if (e.nHash == nHash && TextOf(e) == sText) {
                if (__builtin_add_overflow(e.nCount, nTimes, &e.nCount))
                    e.nCount = nTimes > 0 ? std::numeric_limits<int64_t>::max()
                                          : std::numeric_limits<int64_t>::min();
                return;
            }
            k = e.nNext;
        }
    }
    if (mEntries.size() >= mBuckets.size())
        Grow();
    uint32_t& head = mBuckets[nHash & (mBuckets.size() - 1)];
    mEntries.push_back({ nHash, mTexts.size(), static_cast<uint32_t>(sText.size()), head, nTimes });
    head = static_cast<uint32_t>(mEntries.size());
    mTexts += sText;
}

void OccurrenceCounter::Clear()
{
    mEntries.clear();
    mTexts.clear();
    mBuckets.clear();
}

std::vector<CountedTarget> OccurrenceCounter::Targets() const
{
    // Sorted eight bytes at a time, most significant first: the texts are sorted by their
    // first word, then each run of texts that share it by the next word, and so on. A word is
    // compared as one number, so URLs that share a long start cost a few steps each instead of
    // a byte-wise comparison per step of the sort.
    using Key = SortKey;
    std::vector<Key> spare;
    struct Run
    {
        size_t nBegin, nEnd, nDepth;
    };
    std::vector<Key> keys(mEntries.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].nEntry = static_cast<uint32_t>(i);
    std::vector<Run> runs { { 0, keys.size(), 0 } };
    while (!runs.empty()) {
        Run run = runs.back();
        runs.pop_back();
        if (run.nEnd - run.nBegin < 2)
            continue;
        // The bytes all texts of the run share from the depth on are skipped at once: URLs that
        // share a long start would otherwise be sorted again for each of its words.
        {
            const std::string_view first = TextOf(mEntries[keys[run.nBegin].nEntry]);
            size_t nShared = first.size() - run.nDepth;
            for (size_t i = run.nBegin + 1; i < run.nEnd && nShared > 0; ++i) {
                const std::string_view s = TextOf(mEntries[keys[i].nEntry]);
                nShared
                    = SharedFrom(first, s, run.nDepth, std::min(nShared, s.size() - run.nDepth));
            }
            run.nDepth += nShared;
        }
        for (size_t i = run.nBegin; i < run.nEnd; ++i) {
            const std::string_view s = TextOf(mEntries[keys[i].nEntry]);
            keys[i].nWord = WordAt(s, run.nDepth);
            keys[i].nRest = static_cast<uint32_t>(std::min<size_t>(s.size() - run.nDepth, 9));
        }
        // Equal words: the text that ends within them comes first (it is the start of the
        // other), the shorter end before the longer; texts going on past them are sorted next.
        SortByWord(keys.data() + run.nBegin, run.nEnd - run.nBegin, spare);
        for (size_t i = run.nBegin; i < run.nEnd;) {
            size_t j = i + 1;
            while (j < run.nEnd && keys[j].nWord == keys[i].nWord && keys[j].nRest == keys[i].nRest)
                ++j;
            if (j - i > 1 && keys[i].nRest == 9)
                runs.push_back({ i, j, run.nDepth + 8 });
            i = j;
        }
    }
    std::vector<CountedTarget> out;
    out.reserve(keys.size());
    for (const Key& k : keys) {
        const Entry& e = mEntries[k.nEntry];
        out.push_back({ std::string(TextOf(e)), e.nCount });
    }
    return out;
}
