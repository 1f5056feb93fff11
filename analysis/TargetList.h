#pragma once
// A counted list of one page (its link targets, image sources or style-sheet URLs), compact in
// memory: the texts stand one after another in one block, and an entry is its text's place
// there and its count, 16 bytes, where a string of its own per entry took 40 and an allocation
// for every text longer than a few bytes. Entries are handed out as views into the block, valid
// as long as the list is neither changed nor destroyed.

#include "analysis/ListIterator.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string_view>
#include <vector>

// A link target, image source or style-sheet URL with the number of times the page names it.
struct CountedTarget
{
    std::string_view sTarget;
    int64_t nCount = 0;

    bool operator==(const CountedTarget&) const = default;
};

// How a failed test shows an entry.
void PrintTo(const CountedTarget& target, std::ostream* out);

class TargetList
{
public:
    using value_type = CountedTarget;
    using const_iterator = ListIterator<TargetList>;
    using iterator = const_iterator;

    TargetList() = default;
    TargetList(std::initializer_list<CountedTarget> targets);

    // Appends a copy of target's text with its count. Throws std::length_error when the texts
    // together would pass 4 GiB (no page's list comes near).
    void push_back(const CountedTarget& target);
    // Room for nEntries more entries of nTextBytes together, so that a list of known size is
    // built without growing.
    void reserve(size_t nEntries, size_t nTextBytes);
    void clear();

    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    CountedTarget operator[](size_t i) const
    {
        const Item& item = mItems[i];
        return { { mTexts.data() + item.nOffset, item.nLength }, item.nCount };
    }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, mItems.size() }; }

    // The same entries in the same order (however the texts are laid out).
    bool operator==(const TargetList& other) const;

    // Puts the entries in the order given: the entry at place k afterwards is the one that was at
    // order[k]. order must hold every place once; it is used up (the entries move in place).
    void Reorder(std::vector<uint32_t> order);

    // The bytes the list takes in memory.
    size_t MemoryBytes() const { return mTexts.capacity() + mItems.capacity() * sizeof(Item); }

private:
    struct Item
    {
        uint32_t nOffset; // in mTexts
        uint32_t nLength;
        int64_t nCount;
    };

    // A vector, not a string: a list assigned an empty one lets its block go (an empty string
    // assigned keeps the block it had).
    std::vector<char> mTexts;
    std::vector<Item> mItems;
};
