#pragma once
// The bytes of a file read whole, in a block the file layer allocates for them.
//
// A block of 512 KiB or more is a mapping of its own, aligned to 2 MiB and marked for
// transparent huge pages, so that a fresh process touches its 1 MiB with one fault instead of
// 256; nothing in it is cleared first, since the read fills it. Smaller blocks, and every block
// in a build with AddressSanitizer, come from malloc, so that the sanitizer's allocator guards
// them like any other.
//
// Move-only; the block is released with its owner.

#include <cstddef>
#include <string_view>

namespace platform {

class ContentBlock
{
public:
    ContentBlock() = default;
    // A copy of sBytes (tests, and file systems that read into a text first).
    explicit ContentBlock(std::string_view sBytes);
    ~ContentBlock();
    ContentBlock(ContentBlock&& other) noexcept;
    ContentBlock& operator=(ContentBlock&& other) noexcept;
    ContentBlock(const ContentBlock&) = delete;
    ContentBlock& operator=(const ContentBlock&) = delete;

    // Makes the block exactly n bytes long, their values unspecified until written; what it
    // held goes. The memory it has is used again when it is large enough, so that one block
    // serves many reads without new faults. Throws std::bad_alloc when memory cannot be had.
    void Resize(size_t n);
    // Empties the block and gives its memory back.
    void Clear();

    char* data() { return mData; }
    const char* data() const { return mData; }
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    char* begin() { return mData; }
    char* end() { return mData + mSize; }
    char& operator[](size_t i) { return mData[i]; }
    const char& operator[](size_t i) const { return mData[i]; }
    operator std::string_view() const { return { mData, mSize }; }

private:
    void Release();

    char* mData = nullptr;
    size_t mSize = 0;
    size_t mCapacity = 0;
    void* mMap = nullptr; // the mapping that holds mData, or null when it came from malloc
    size_t mMapLength = 0;
};

} // namespace platform
