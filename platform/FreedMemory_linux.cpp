#include "platform/FreedMemory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // A thread's pool keeps up to 2 MiB free at its top rather than 128 KiB: the texts of one
    // ordinary page come and go there, and handing them back after each page only to fault them
    // in again for the next one made every worker wait on the others' faults.
    mallopt(M_TRIM_THRESHOLD, 2 * 1024 * 1024);
}

void GiveBackFreedMemory()
{
    malloc_trim(0);
}

} // namespace platform
