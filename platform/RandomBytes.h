#pragma once
// Unpredictable bytes from the operating system, for keys that input must not be able to guess
// (the key of the counters' hash).

#include <cstddef>

namespace platform {

// Fills the n bytes at p from the kernel's random source. Never fails: should the source be
// unavailable (a kernel without getrandom and no /dev/urandom), the bytes come from the clock,
// the process id and the addresses the loader chose, which another process cannot read.
void RandomBytes(void* p, size_t n);

} // namespace platform
