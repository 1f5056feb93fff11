#pragma once
// The counting rule of the result lists: a text met again has its count raised by one, a new
// text is added with the count 1.

#include "analysis/Findings.h"
#include "text/SipHash.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Counts texts by the counting rule, and gives them back in the report's order. Texts compare
// exactly, byte by byte; the empty text is never counted (the lists refuse it).
//
// Linear in what it is given, whatever the texts: a text is found by a hash keyed per process
// (texts a page crafted to collide under one key are spread under another), and the order is
// made once, when the texts are asked for. Not for use by several threads at once; separate
// counters may run in parallel.
class OccurrenceCounter
{
public:
    // How the counter holds a new text: a copy of its own, or only where the caller keeps it
    // (each text counted must then stay valid and unchanged as long as the counter holds it).
    enum class Texts { Copied, Viewed };

    explicit OccurrenceCounter(Texts texts = Texts::Copied);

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
    Change Count(std::string_view sText, int64_t nTimes = 1);
    void Clear();

    // The texts counted so far with their counts, in the report's order (ascending by exact
    // byte comparison; a text that is the start of another comes first).
    std::vector<CountedTarget> Targets() const;

    // The indices of the texts in the report's order.
    std::vector<uint32_t> Order() const;
    std::string_view TextAt(uint32_t nIndex) const { return TextOf(mEntries[nIndex]); }
    int64_t CountAt(uint32_t nIndex) const { return mEntries[nIndex].nCount; }

    // The number of distinct texts counted.
    size_t Size() const { return mEntries.size(); }
    // What the counter takes in memory, about.
    size_t MemoryBytes() const;
    // The length of the distinct texts together.
    size_t TextBytes() const { return mTextBytes; }

private:
    // A distinct text, in the order first counted. Copied, its bytes stand in mTexts, one text
    // after another, so that a text costs no allocation of its own (nWhere is its offset there);
    // viewed, nWhere is the address of its first byte.
    struct Entry
    {
        uint64_t nHash;
        uintptr_t nWhere;
        uint32_t nLength;
        uint32_t nNext; // 1 + the index of the next entry in the same bucket, 0 at the end
        int64_t nCount;
    };

    std::string_view TextOf(const Entry& e) const
    {
        const char* p
            = mViewed ? reinterpret_cast<const char*>(e.nWhere) : mTexts.data() + e.nWhere;
        return { p, e.nLength };
    }
    void Grow();

    text::SipKey mKey;
    std::vector<Entry> mEntries;
    std::string mTexts;
    size_t mTextBytes = 0;
    bool mViewed;
    // Separate chaining: a bucket holds 1 + the index of its first entry, 0 when empty. A power
    // of two long, never fewer buckets than entries.
    std::vector<uint32_t> mBuckets;
};
