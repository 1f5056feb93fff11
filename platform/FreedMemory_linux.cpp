/*
 * Sets glibc's mapping threshold, ending its growth, and trims heaps.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

void GiveBackFreedMemory()
{
    malloc_trim(0);
}

} // namespace platform
