#pragma once
// The counting rule of the result lists: a text already in the list gets its tag (a decimal
// count) raised by one, a new text is added with the tag "1".

#include "analysis/Findings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cThesaurus;

// Counts into one sorted list by the counting rule. It remembers the storage position and the
// count of every text it added, so that a text counted again is found by a hash lookup instead
// of the list's binary search, and its new tag needs no reading of the old one; the list ends up
// exactly as the rule leaves it. Every change to the list must go through this counter, and
// Clear clears both.
class OccurrenceCounter
{
public:
    explicit OccurrenceCounter(cThesaurus& list);

    // Counts nTimes occurrences of sText at once, as nTimes calls of the rule would.
    void Count(std::string_view sText, int64_t nTimes = 1);
    void Clear();

    // The texts counted so far with their counts, in the report's order (ascending by exact
    // byte comparison).
    std::vector<CountedTarget> Targets() const;

    // The length of the texts in the list together.
    size_t TextBytes() const { return mTexts.size(); }

private:
    // A text added to the list, in the order added: its index is its storage position. The
    // texts stand one after another in mTexts, so that they cost no allocation each.
    struct Seen
    {
        size_t nOffset;
        size_t nLength;
        int64_t nCount; // the number the entry's tag shows
    };
    // Open addressing with linear probing; a slot holds 1 + the index in mSeen, or 0 when free.
    struct Slot
    {
        uint32_t nHash;
        int32_t nSeen;
    };

    static uint32_t HashOf(std::string_view sText);
    void Grow();

    cThesaurus& mList;
    std::vector<Seen> mSeen;
    std::string mTexts;
    std::vector<Slot> mSlots; // a power of two long, at most half full
};
