/*
 * Keeps a sequence of numbers cut into blocks, beside an array of the position at which each block
 * starts. Locate turns a position into a block and an offset; Insert and Erase then shift the
 * numbers of that block and correct the starts of the blocks behind it. Both keep the starts
 * strictly ascending from 0 and no block empty, which Locate's search relies on.
 */
#include "list/OrderSequence.h"

#include <algorithm>

namespace {

// A block is split in two when it grows past this. Moves within a block and the update of the
// blocks' first positions then cost about as much each at 100,000 elements.
constexpr size_t kMaxBlock = 512;

} // namespace

// Needs p >= 0 and at least one block: the first start is 0, so the step back by one stays at
// block 0 or above. With starts 0, 256 and 400, p = 256 gives block 1, offset 0.
OrderSequence::Place OrderSequence::Locate(int32_t p) const
{
    // The last block whose first position is at most p.
    const auto it = std::upper_bound(mFirst.begin(), mFirst.end(), p);
    const auto b = static_cast<size_t>(it - mFirst.begin()) - 1;
    return { b, p - mFirst[b] };
}

int32_t OrderSequence::operator[](int32_t p) const
{
    if (mBlocks.size() == 1)
        return mBlocks[0][static_cast<size_t>(p)];
    const Place at = Locate(p);
    return mBlocks[at.nBlock][static_cast<size_t>(at.nOffset)];
}

int32_t OrderSequence::Reader::operator[](int32_t p)
{
    const OrderSequence& seq = mSequence;
    // mFrom and mTo both begin at 0, so the first read takes this branch and sets mBlock before it
    // is used.
    if (p < mFrom || p >= mTo) {
        const Place at = seq.Locate(p);
        mBlock = &seq.mBlocks[at.nBlock];
        mFrom = seq.mFirst[at.nBlock];
        mTo = mFrom + static_cast<int32_t>(mBlock->size());
    }
    return (*mBlock)[static_cast<size_t>(p - mFrom)];
}

void OrderSequence::Set(int32_t p, int32_t nValue)
{
    const Place at = Locate(p);
    mBlocks[at.nBlock][static_cast<size_t>(at.nOffset)] = nValue;
}

void OrderSequence::Insert(int32_t p, int32_t nValue)
{
    if (mBlocks.empty()) {
        mBlocks.push_back({ nValue });
        mFirst.push_back(0);
        mSize = 1;
        return;
    }
    // At the end, the element goes behind the last block's last one.
    const Place at = p == mSize
        ? Place { mBlocks.size() - 1, static_cast<int32_t>(mBlocks.back().size()) }
        : Locate(p);
    std::vector<int32_t>& block = mBlocks[at.nBlock];
    block.insert(block.begin() + at.nOffset, nValue);
    ++mSize;
    for (size_t b = at.nBlock + 1; b < mFirst.size(); ++b)
        ++mFirst[b];
    if (block.size() > kMaxBlock) {
        // A block of 513 becomes 256 and 257. The starts behind it already count the new element,
        // so the split only adds one start.
        const size_t nHalf = block.size() / 2;
        std::vector<int32_t> upper(block.begin() + static_cast<std::ptrdiff_t>(nHalf), block.end());
        block.resize(nHalf);
        const int32_t nUpperFirst = mFirst[at.nBlock] + static_cast<int32_t>(nHalf);
        // The reference `block` may dangle after this insertion, so its last use comes before.
        mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(at.nBlock) + 1,
                       std::move(upper));
        mFirst.insert(mFirst.begin() + static_cast<std::ptrdiff_t>(at.nBlock) + 1, nUpperFirst);
    }
}

void OrderSequence::Erase(int32_t p)
{
    const Place at = Locate(p);
    std::vector<int32_t>& block = mBlocks[at.nBlock];
    block.erase(block.begin() + at.nOffset);
    --mSize;
    for (size_t b = at.nBlock + 1; b < mFirst.size(); ++b)
        --mFirst[b];
    // Left in place, an empty block would share its start with the next one. When the last block
    // goes, both arrays are empty, the case Insert handles first.
    if (block.empty()) {
        mBlocks.erase(mBlocks.begin() + static_cast<std::ptrdiff_t>(at.nBlock));
        mFirst.erase(mFirst.begin() + static_cast<std::ptrdiff_t>(at.nBlock));
    }
}

int32_t OrderSequence::Find(int32_t nValue, int32_t nLimit) const
{
    int32_t p = 0;
    for (const std::vector<int32_t>& block : mBlocks) {
        for (int32_t v : block) {
            if (p >= nLimit)
                return nLimit;
            if (v == nValue)
                return p;
            ++p;
        }
    }
    return nLimit;
}

void OrderSequence::Clear()
{
    std::vector<std::vector<int32_t>>().swap(mBlocks);
    std::vector<int32_t>().swap(mFirst);
    mSize = 0;
}
