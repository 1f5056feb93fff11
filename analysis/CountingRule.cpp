#include "analysis/CountingRule.h"

#include "platform/RandomBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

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
    unsigned char b[8] = {};
    if (nFrom < s.size())
        std::memcpy(b, s.data() + nFrom, std::min<size_t>(s.size() - nFrom, 8));
    uint64_t n;
    std::memcpy(&n, b, 8);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    n = __builtin_bswap64(n);
#endif
    return n;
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
    struct Key
    {
        uint64_t nWord; // the bytes at the current depth
        uint32_t nRest; // the bytes left from the current depth on, 9 standing for more than 8
        uint32_t nEntry;
    };
    struct Run
    {
        size_t nBegin, nEnd, nDepth;
    };
    std::vector<Key> keys(mEntries.size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].nEntry = static_cast<uint32_t>(i);
    std::vector<Run> runs { { 0, keys.size(), 0 } };
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        for (size_t i = run.nBegin; i < run.nEnd; ++i) {
            const std::string_view s = TextOf(mEntries[keys[i].nEntry]);
            keys[i].nWord = WordAt(s, run.nDepth);
            keys[i].nRest = static_cast<uint32_t>(std::min<size_t>(s.size() - run.nDepth, 9));
        }
        // Equal words: the text that ends within them comes first (it is the start of the
        // other), the shorter end before the longer; texts going on past them are sorted next.
        std::sort(keys.begin() + run.nBegin, keys.begin() + run.nEnd,
                  [](const Key& a, const Key& b) {
                      return a.nWord != b.nWord ? a.nWord < b.nWord : a.nRest < b.nRest;
                  });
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
