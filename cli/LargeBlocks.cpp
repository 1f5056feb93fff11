// The global operator new and delete of linzor-report. A fresh process pays for every page it
// touches first, one fault per 4 KiB; for the file content (up to 1 MiB, read in full and then
// walked several times) that is 256 faults, a good part of the command's run. So the first
// block of 512 KiB or more, which is the content (nothing that large is allocated before it,
// and it lives until the report is written), comes from a mapping of its own, aligned to 2 MiB
// and marked for transparent huge pages: the kernel fills it with one fault. Only that one: a
// huge page is 2 MiB of memory however little of it is used, and the lists and the report of
// a page with many links would take several. Where the system gives no huge pages the mapping
// simply has normal ones. Every other block comes from malloc.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kLargeBlock = size_t(512) << 10;

// Set once, by the first large block; cleared when that block is freed, so that the next
// large block (a second run's content) may take its place.
std::atomic<void*> gBlock { nullptr };
void* gMap = nullptr;
size_t gMapLength = 0;
std::atomic<bool> gClaimed { false };

void* MapLarge(size_t n)
{
    if (gClaimed.exchange(true, std::memory_order_acquire))
        return nullptr;
    const size_t nRounded = (n + kHugePage - 1) & ~(kHugePage - 1);
    // One huge page more than needed, so that an aligned start lies inside; the pages before
    // and after it are never touched and cost no memory.
    const size_t nMapLength = nRounded + kHugePage;
    void* pMap
        = ::mmap(nullptr, nMapLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMap == MAP_FAILED) {
        gClaimed.store(false, std::memory_order_release);
        return nullptr;
    }
    const uintptr_t nStart
        = (reinterpret_cast<uintptr_t>(pMap) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    void* pBlock = reinterpret_cast<void*>(nStart);
    (void)::madvise(pBlock, nRounded, MADV_HUGEPAGE); // only a hint
    gMap = pMap;
    gMapLength = nMapLength;
    gBlock.store(pBlock, std::memory_order_release);
    return pBlock;
}

bool UnmapLarge(void* p)
{
    if (gBlock.load(std::memory_order_acquire) != p)
        return false;
    gBlock.store(nullptr, std::memory_order_relaxed);
    ::munmap(gMap, gMapLength);
    gClaimed.store(false, std::memory_order_release);
    return true;
}

} // namespace

void* operator new(size_t n)
{
    if (n >= kLargeBlock)
        if (void* p = MapLarge(n))
            return p;
    // What the library's operator new does: ask the new-handler until malloc succeeds.
    for (;;) {
        if (void* p = std::malloc(n ? n : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* p) noexcept
{
    if (p && !UnmapLarge(p))
        std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}
