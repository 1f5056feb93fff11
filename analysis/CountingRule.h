#pragma once
// The counting rule of the result lists: a text already in the list gets its tag (a decimal
// count) raised by one, a new text is added with the tag "1".

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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

    void Count(std::string_view sText);
    void Clear();

private:
    // Lets a text view look up a stored text without being copied first.
    struct TextHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct Seen
    {
        int32_t nStoragePos;
        int64_t nCount; // the number the entry's tag shows
    };

    cThesaurus& mList;
    std::unordered_map<std::string, Seen, TextHash, std::equal_to<>> mSeen;
};
