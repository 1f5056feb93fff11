#pragma once
// The sorted order of a cThesaurus: a sequence of storage positions in which a position can be
// inserted or removed anywhere. The numbers stand in blocks of at most a few hundred, so that an
// insertion moves the rest of one block and not the rest of the whole order: adding texts in
// descending order, each at the front, costs a short move each instead of one as long as the
// list. Reading element p finds its block by a binary search over the blocks' first positions.

#include <cstddef>
#include <cstdint>
#include <vector>

class OrderSequence
{
public:
    int32_t size() const { return mSize; }
    // Element p, 0 <= p < size().
    int32_t operator[](int32_t p) const;
    void Set(int32_t p, int32_t nValue);
    // Puts nValue at position p (0 <= p <= size()); the elements from p on move up by one.
    void Insert(int32_t p, int32_t nValue);
    // Removes element p; the elements after it move down by one.
    void Erase(int32_t p);
    // The first position below nLimit that holds nValue, nLimit when none does (a linear scan).
    int32_t Find(int32_t nValue, int32_t nLimit) const;
    void Clear();

    // Reads elements of a sequence that does not change meanwhile, remembering the block of the
    // last one read: a binary search over the sequence reads its last steps from one block, which
    // then need no search for their block.
    class Reader
    {
    public:
        explicit Reader(const OrderSequence& sequence) : mSequence(sequence) { }
        int32_t operator[](int32_t p);

    private:
        const OrderSequence& mSequence;
        const std::vector<int32_t>* mBlock = nullptr;
        int32_t mFrom = 0; // the positions mFrom to mTo - 1 stand in mBlock
        int32_t mTo = 0;
    };

private:
    struct Place
    {
        size_t nBlock;
        int32_t nOffset;
    };
    Place Locate(int32_t p) const;

    std::vector<std::vector<int32_t>> mBlocks; // none empty
    std::vector<int32_t> mFirst; // mFirst[b]: the position of the first element of block b
    int32_t mSize = 0;
};
