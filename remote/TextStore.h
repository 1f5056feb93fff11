#pragma once
// Texts kept for the lifetime of the store in large blocks that never move, so that views of
// them stay valid and many short texts cost their bytes rather than an allocation each.

#include <memory>
#include <string_view>
#include <vector>

class TextStore
{
public:
    // A lasting copy of s (an empty view for an empty text).
    std::string_view Keep(std::string_view s);

private:
    std::vector<std::unique_ptr<char[]>> mBlocks;
    size_t mUsed = 0;
    size_t mSize = 0; // of the last block
};
