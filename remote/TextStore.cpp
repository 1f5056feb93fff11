#include "remote/TextStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;

} // namespace

std::string_view TextStore::Keep(std::string_view s)
{
    if (s.empty())
        return {};
    if (mBlocks.empty() || mSize - mUsed < s.size()) {
        // A text longer than a block gets a block of its own size.
        mSize = std::max(kBlockBytes, s.size());
        mBlocks.push_back(std::make_unique_for_overwrite<char[]>(mSize));
        mUsed = 0;
    }
    char* p = mBlocks.back().get() + mUsed;
    std::memcpy(p, s.data(), s.size());
    mUsed += s.size();
    return { p, s.size() };
}
