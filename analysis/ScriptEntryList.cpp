/*
 * Stores each entry's texts in one shared block with an item that locates them, and prints entries
 * for test messages.
 */
#include "analysis/ScriptEntryList.h"

#include "analysis/ListText.h"

#include <algorithm>
#include <ostream>

void PrintTo(const ScriptEntry& entry, std::ostream* out)
{
    if (entry.kind == ScriptEntry::Kind::Source) {
        *out << "source ";
        list_text::Print(entry.sText, *out);
        if (!entry.sParameters.empty()) {
            *out << " with parameters ";
            list_text::Print(entry.sParameters, *out);
        }
        return;
    }
    *out << "function ";
    list_text::Print(entry.sText, *out);
    *out << '(';
    list_text::Print(entry.sParameters, *out);
    *out << ')';
}

ScriptEntryList::ScriptEntryList(std::initializer_list<ScriptEntry> entries)
{
    for (const ScriptEntry& e : entries)
        push_back(e);
}

void ScriptEntryList::push_back(const ScriptEntry& entry)
{
    // The texts go in first: if Append throws, no item is left pointing at missing text.
    const uint32_t nOffset = list_text::Append(mTexts, entry.sText, entry.sParameters);
    mItems.push_back({ nOffset, static_cast<uint32_t>(entry.sText.size()),
                       static_cast<uint32_t>(entry.sParameters.size()), entry.kind });
}

void ScriptEntryList::clear()
{
    // Swapping with an empty vector releases the memory; clear() on the vector would keep its
    // capacity, which MemoryBytes counts.
    std::vector<char>().swap(mTexts);
    std::vector<Item>().swap(mItems);
}

bool ScriptEntryList::operator==(const ScriptEntryList& other) const
{
    // Sizes are compared first because std::equal would otherwise read past the end of a shorter
    // other.
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}
