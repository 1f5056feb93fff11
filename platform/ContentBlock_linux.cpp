#include "platform/ContentBlock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define LINZOR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINZOR_ADDRESS_SANITIZER 1
#endif
#endif

namespace platform {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
// From this size on, the one fault of a huge page beats the faults of 4 KiB pages; below it, a
// huge page would mostly hold nothing.
constexpr size_t kLargeBlock = size_t(512) << 10;

#if defined(LINZOR_ADDRESS_SANITIZER)
constexpr bool kMapLargeBlocks = false; // a mapping of our own has no guard zones
#else
constexpr bool kMapLargeBlocks = true;
#endif

} // namespace

ContentBlock::ContentBlock(std::string_view sBytes)
{
    Resize(sBytes.size());
    if (!sBytes.empty())
        std::memcpy(mData, sBytes.data(), sBytes.size());
}

ContentBlock::~ContentBlock()
{
    Release();
}

ContentBlock::ContentBlock(ContentBlock&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mCapacity(std::exchange(other.mCapacity, 0)), mMap(std::exchange(other.mMap, nullptr)),
      mMapLength(std::exchange(other.mMapLength, 0))
{ }

ContentBlock& ContentBlock::operator=(ContentBlock&& other) noexcept
{
    if (this != &other) {
        Release();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mCapacity = std::exchange(other.mCapacity, 0);
        mMap = std::exchange(other.mMap, nullptr);
        mMapLength = std::exchange(other.mMapLength, 0);
    }
    return *this;
}

void ContentBlock::Release()
{
    if (mMap)
        ::munmap(mMap, mMapLength);
    else
        std::free(mData);
    mData = nullptr;
    mSize = 0;
    mCapacity = 0;
    mMap = nullptr;
    mMapLength = 0;
}

void ContentBlock::Clear()
{
    Release();
}

void ContentBlock::Resize(size_t n)
{
    if (n <= mCapacity) {
        mSize = n;
        return;
    }
    Release();
    if (kMapLargeBlocks && n >= kLargeBlock) {
        const size_t nRounded = (n + kHugePage - 1) & ~(kHugePage - 1);
        // One huge page more than needed, so that an aligned start lies inside; the pages before
        // and after it are never touched and cost no memory.
        const size_t nMapLength = nRounded + kHugePage;
        void* pMap = ::mmap(nullptr, nMapLength, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pMap != MAP_FAILED) {
            const uintptr_t nStart
                = (reinterpret_cast<uintptr_t>(pMap) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
            mData = reinterpret_cast<char*>(nStart);
            (void)::madvise(mData, nRounded, MADV_HUGEPAGE); // only a hint
            mMap = pMap;
            mMapLength = nMapLength;
            mSize = n;
            mCapacity = nRounded;
            return;
        }
        // No mapping to be had: malloc may still find the memory.
    }
    mData = static_cast<char*>(std::malloc(n));
    if (!mData)
        throw std::bad_alloc();
    mSize = n;
    mCapacity = n;
}

} // namespace platform
