#pragma once
// One output made in parts by several threads at once and written in the parts' order.
//
// write(i, out) writes part i (0 <= i < nParts) to out. Workers take the parts in order; what
// a part writes ahead of its turn waits in memory, at most nByteBudget bytes for all parts (a
// worker whose part would pass it waits), while the part whose turn it is goes to sink as it is
// written, however long it is, with at most nByteBudget bytes of its own waiting for a slow
// sink: memory stays bounded whatever the parts' sizes (about twice the budget, and a piece a
// worker, and a quarter of it in pieces kept to be filled again).
// The first part that fails ends the writing (what it wrote before failing is written) and its
// status is returned; a write to sink that fails ends the writing too, and is the sink's to
// tell. With one worker or one part, or when no thread can be started, the parts are written
// on the calling thread straight to sink. write must not throw.

#include "platform/ByteSink.h"
#include "platform/Status.h"

#include <cstddef>
#include <functional>

using PartWriter = std::function<platform::Status(size_t nPart, platform::ByteSink& out)>;

platform::Status WriteInOrder(size_t nParts, unsigned nWorkers, size_t nByteBudget,
                              const PartWriter& write, platform::ByteSink& sink);
