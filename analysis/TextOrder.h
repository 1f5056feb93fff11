#pragma once
// The report's order of a set of distinct texts: ascending by exact byte comparison, a text that
// is the start of another first. The work is about the bytes that tell the texts apart plus
// N log N steps for N texts, whatever their shapes (chains of texts each the start of the next,
// long shared starts, equal words), and besides the order it takes 16 bytes per text.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The text of index i (below nTexts), read through context.
using TextSource = std::string_view (*)(const void* context, uint32_t nIndex);

// The indices 0 to nTexts - 1 in the order of their texts, which must all differ. nSeed draws
// the pivots of the sort: a value a page cannot know (the process's hash key), so that it cannot
// line its texts up against them.
std::vector<uint32_t> TextOrder(size_t nTexts, uint64_t nSeed, TextSource source,
                                const void* context);

template<class TextAt>
std::vector<uint32_t> TextOrder(size_t nTexts, uint64_t nSeed, const TextAt& textAt)
{
    return TextOrder(
        nTexts, nSeed,
        [](const void* context, uint32_t nIndex) -> std::string_view {
            return (*static_cast<const TextAt*>(context))(nIndex);
        },
        &textAt);
}
