#pragma once
// Whether the processor runs 32-byte vector instructions (AVX2) and the system saves their
// registers: the scans that have a 32-byte loop choose it by this, once, when they first run.

namespace text {

// The answer is found once per process and kept. It costs no instruction that asks the processor
// itself where the C library has already asked at the program's start (glibc 2.33 and later,
// <sys/platform/x86.h>): under a hypervisor each such question stops the virtual machine.
bool HasWideVectors();

} // namespace text
