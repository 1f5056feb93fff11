#pragma once
// The script list of one page, compact in memory: the texts of all entries stand one after
// another in one block (a function's name, then its parameter text), and an entry is its kind
// and its texts' place there, 16 bytes, where two strings of its own took 72 and allocations
// for longer texts. Entries are handed out as views into the block, valid as long as the list is
// neither changed nor destroyed.

#include "analysis/ListIterator.h"

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string_view>
#include <vector>

// One entry of the script list: the source of a SCRIPT tag, or a function defined inside a
// SCRIPT block with its parameter text ("..." when the text was too long to take).
struct ScriptEntry
{
    enum class Kind : uint8_t { Source, Function };
    Kind kind = Kind::Source;
    std::string_view sText; // the source, or the function's name
    std::string_view sParameters; // empty for a source

    bool operator==(const ScriptEntry&) const = default;
};

// How a failed test shows an entry.
void PrintTo(const ScriptEntry& entry, std::ostream* out);

class ScriptEntryList
{
public:
    using value_type = ScriptEntry;
    using const_iterator = ListIterator<ScriptEntryList>;
    using iterator = const_iterator;

    ScriptEntryList() = default;
    ScriptEntryList(std::initializer_list<ScriptEntry> entries);

    // Appends a copy of entry's texts. Throws std::length_error when the texts together would
    // pass 4 GiB (no page's list comes near).
    void push_back(const ScriptEntry& entry);
    void clear();

    size_t size() const { return mItems.size(); }
    bool empty() const { return mItems.empty(); }
    ScriptEntry operator[](size_t i) const
    {
        const Item& item = mItems[i];
        const char* p = mTexts.data() + item.nOffset;
        return { item.kind,
                 { p, item.nTextLength },
                 { p + item.nTextLength, item.nParameterLength } };
    }
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, mItems.size() }; }

    // The same entries in the same order (however the texts are laid out).
    bool operator==(const ScriptEntryList& other) const;

    // The bytes the list takes in memory.
    size_t MemoryBytes() const { return mTexts.capacity() + mItems.capacity() * sizeof(Item); }

private:
    struct Item
    {
        uint32_t nOffset; // of the text in mTexts; the parameters follow it
        uint32_t nTextLength;
        uint32_t nParameterLength;
        ScriptEntry::Kind kind;
    };

    // A vector, not a string: a list assigned an empty one lets its block go (an empty string
    // assigned keeps the block it had).
    std::vector<char> mTexts;
    std::vector<Item> mItems;
};
