#pragma once
// The counting rule of the result lists: a text already in the list gets its tag (a decimal
// count) raised by one, a new text is added with the tag "1".

#include <cstdint>
#include <string>
#include <unordered_map>

class cThesaurus;

// Counts into one sorted list by the counting rule. It remembers the storage position of every
// text it added, so that a text counted again is found by a hash lookup instead of the list's
// binary search; the list ends up exactly as the rule leaves it. Every change to the list must
// go through this counter, and Clear clears both.
class OccurrenceCounter
{
public:
    explicit OccurrenceCounter(cThesaurus& list);

    void Count(const std::string& sText);
    void Clear();

private:
    cThesaurus& mList;
    std::unordered_map<std::string, int32_t> mStoragePos;
};
