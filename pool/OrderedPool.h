#pragma once
// Work on many items with a fixed pool of threads, results handed on in the items' order.
//
// work(i, w) computes the result of item i on worker w (0 <= w < the number of workers, so that
// a worker may keep state of its own); emit(i, result) receives the results on the calling
// thread, for i = 0, 1, 2... whatever order they finish in. Two bounds hold back the workers
// while a slow item keeps the others from being handed on, so that memory stays bounded however
// many items there are:
//   - at most two windows of results (16 per worker each) wait between the two;
//   - the results waiting, or being handed on, hold at most nByteBudget bytes (as bytesOf
//     counts them): a worker whose result would pass it keeps it until there is room, and
//     takes no new item while the results waiting or kept fill the budget. A result larger than the
//     whole budget still passes, alone, and the result the calling thread waits for always does.
// With one worker or one item no thread is started and everything runs on the calling thread.
// A thread that cannot be started means fewer workers (none: the calling thread does the work).
// work must not throw.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

// The most workers a pool is given: a few per core keep the cores busy when pages wait for the
// disk; more only cost a stack each.
inline unsigned MaxWorkers()
{
    constexpr unsigned kPerCore = 4;
    return kPerCore * std::max(1u, std::thread::hardware_concurrency());
}

template<class Result, class Work, class Emit, class BytesOf>
void RunInOrder(size_t nItems, unsigned nWorkers, size_t nByteBudget, Work&& work, Emit&& emit,
                BytesOf&& bytesOf)
{
    if (nWorkers <= 1 || nItems <= 1) {
        for (size_t i = 0; i < nItems; ++i)
            emit(i, work(i, 0u));
        return;
    }
    nWorkers = static_cast<unsigned>(std::min<size_t>({ nWorkers, nItems, MaxWorkers() }));
    // Enough room that a worker rarely waits for the one result holding up the line.
    const size_t nWindow = size_t(16) * nWorkers;
    std::vector<std::optional<Result>> slots(nWindow);
    std::mutex mutex;
    std::condition_variable ready; // the result the calling thread waits for is there
    std::condition_variable room; // a slot or bytes of the budget came free
    size_t nNext = 0; // the next item to take
    size_t nDone = 0; // items taken out of their slots; the calling thread waits for this one
    bool bWaiting = false; // the calling thread waits for item nDone
    size_t nRoomWaiters = 0; // workers waiting for a free slot or for bytes of the budget
    size_t nHeld = 0; // bytes of the results in the slots
    size_t nKept = 0; // bytes of the results workers keep until there is room for them
    // Only a thread that waits is woken: with a result every few microseconds, waking all
    // workers for each would cost more than the work.

    auto run = [&](unsigned w) {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex);
                // Item i goes into slot i % nWindow, which item i - nWindow has left once
                // nDone has passed it.
                while (nNext < nItems
                       && (nNext >= nDone + nWindow || nHeld + nKept >= nByteBudget)) {
                    ++nRoomWaiters;
                    room.wait(lock);
                    --nRoomWaiters;
                }
                if (nNext >= nItems)
                    return;
                i = nNext++;
            }
            Result result = work(i, w);
            const size_t nBytes = bytesOf(result);
            bool bWake;
            {
                std::unique_lock lock(mutex);
                if (i != nDone && nHeld > 0 && nHeld + nBytes > nByteBudget) {
                    nKept += nBytes;
                    while (i != nDone && nHeld > 0 && nHeld + nBytes > nByteBudget) {
                        ++nRoomWaiters;
                        room.wait(lock);
                        --nRoomWaiters;
                    }
                    nKept -= nBytes;
                }
                slots[i % nWindow] = std::move(result);
                nHeld += nBytes;
                bWake = bWaiting && i == nDone;
            }
            if (bWake)
                ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nWorkers);
    for (unsigned w = 0; w < nWorkers; ++w) {
        try {
            threads.emplace_back(run, w);
        } catch (const std::system_error&) {
            break; // the threads that did start do the work
        }
    }
    if (threads.empty()) {
        for (size_t i = 0; i < nItems; ++i)
            emit(i, work(i, 0u));
        return;
    }
    std::vector<Result> batch;
    std::vector<size_t> batchBytes;
    for (size_t i = 0; i < nItems;) {
        size_t nWake;
        {
            std::unique_lock lock(mutex);
            while (!slots[i % nWindow]) {
                bWaiting = true;
                ready.wait(lock);
            }
            bWaiting = false;
            // Every result already in line is taken at once; its bytes count as waiting until
            // it is handed on.
            while (i < nItems && slots[i % nWindow]) {
                batchBytes.push_back(bytesOf(*slots[i % nWindow]));
                batch.push_back(std::move(*slots[i % nWindow]));
                slots[i % nWindow].reset();
                ++i;
            }
            nDone = i;
            nWake = std::min(nRoomWaiters, batch.size());
        }
        for (size_t k = 0; k < nWake; ++k)
            room.notify_one();
        const size_t nFirst = i - batch.size();
        for (size_t k = 0; k < batch.size(); ++k) {
            emit(nFirst + k, std::move(batch[k]));
            batch[k] = Result {};
            if (batchBytes[k] == 0)
                continue;
            bool bWakeAll;
            {
                std::lock_guard lock(mutex);
                // A full budget, or a kept result that may now be next: any of the waiting
                // workers may go on.
                bWakeAll = nRoomWaiters > 0 && (nKept > 0 || nHeld + nKept >= nByteBudget);
                nHeld -= batchBytes[k];
            }
            if (bWakeAll)
                room.notify_all();
        }
        batch.clear();
        batchBytes.clear();
    }
    for (std::thread& t : threads)
        t.join();
}

// The same without a bound on the bytes waiting.
template<class Result, class Work, class Emit>
void RunInOrder(size_t nItems, unsigned nWorkers, Work&& work, Emit&& emit)
{
    RunInOrder<Result>(nItems, nWorkers, std::numeric_limits<size_t>::max(),
                       std::forward<Work>(work), std::forward<Emit>(emit),
                       [](const Result&) { return size_t(0); });
}
