#pragma once
// How much freed memory the process keeps for later. By default the C library keeps it per
// thread, and raises the size from which blocks are mapped on their own each time such a block
// is freed: with many workers each scanning large pages, what they freed stays with each of them
// and the process grows with the number of workers instead of with what it holds.

namespace platform {

// From now on blocks of 256 KiB and more are mapped on their own and given back when freed,
// however large the blocks freed before were: the size no longer rises. Smaller blocks stay in
// the threads' own pools, as by default (GiveBackFreedMemory hands back what those hold free);
// each pool keeps up to 2 MiB free for the next page instead of handing it back at once.
// For runs with several worker threads.
void ReturnFreedMemory();

// Gives the memory freed so far back to the system, in every thread's pool: after a page whose
// texts took many megabytes in blocks too small to be mapped on their own.
void GiveBackFreedMemory();

} // namespace platform
