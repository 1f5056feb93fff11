#pragma once
// The bounds that pages run in on a pool of workers, the same for linzor-report and for the
// window's summary of a folder.

#include <cstddef>
#include <cstdint>

// The most bytes of finished pages that wait for their turn, when one page holds up the rest (a
// slow page, a slow reader of standard output).
inline constexpr size_t kWaitingBytes = size_t(256) << 20;

// A page whose output passes this many bytes is a large one: it waits for one of
// kLargePagePlaces places while it is scanned and its findings are taken on (LargePageGate), and
// the memory its texts took is given back once they are written: a few 64 MiB pages at a time,
// whatever the number of workers.
inline constexpr int64_t kLargePageBytes = int64_t(4) << 20;
inline constexpr unsigned kLargePagePlaces = 3;
