#pragma once
// Work on many items with a fixed pool of threads, results handed on in the items' order.
//
// work(i, w) computes the result of item i on worker w (0 <= w < the number of workers, so that
// a worker may keep state of its own); emit(i, result) receives the results on the calling
// thread, for i = 0, 1, 2... whatever order they finish in. At most two windows of results (16
// per worker each) wait between the two: a slow item holds the others back instead of letting
// results pile up, so memory stays bounded however many items there are. With one worker or one item no thread is
// started and everything runs on the calling thread. work must not throw.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

template<class Result, class Work, class Emit>
void RunInOrder(size_t nItems, unsigned nWorkers, Work&& work, Emit&& emit)
{
    if (nWorkers <= 1 || nItems <= 1) {
        for (size_t i = 0; i < nItems; ++i)
            emit(i, work(i, 0u));
        return;
    }
    nWorkers = static_cast<unsigned>(std::min<size_t>(nWorkers, nItems));
    // Enough room that a worker rarely waits for the one result holding up the line.
    const size_t nWindow = size_t(16) * nWorkers;
    std::vector<std::optional<Result>> slots(nWindow);
    std::mutex mutex;
    std::condition_variable ready; // the result the calling thread waits for is there
    std::condition_variable room; // a slot came free
    size_t nNext = 0; // the next item to take
    size_t nDone = 0; // items taken out of their slots; the calling thread waits for this one
    bool bWaiting = false; // the calling thread waits for item nDone
    size_t nRoomWaiters = 0; // workers waiting for a free slot
    // Only a thread that waits is woken: with a result every few microseconds, waking all
    // workers for each would cost more than the work.

    auto run = [&](unsigned w) {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex);
                // Item i goes into slot i % nWindow, which item i - nWindow has left once
                // nDone has passed it.
                while (nNext < nItems && nNext >= nDone + nWindow) {
                    ++nRoomWaiters;
                    room.wait(lock);
                    --nRoomWaiters;
                }
                if (nNext >= nItems)
                    return;
                i = nNext++;
            }
            Result result = work(i, w);
            bool bWake;
            {
                std::lock_guard lock(mutex);
                slots[i % nWindow] = std::move(result);
                bWake = bWaiting && i == nDone;
            }
            if (bWake)
                ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nWorkers);
    for (unsigned w = 0; w < nWorkers; ++w)
        threads.emplace_back(run, w);
    std::vector<Result> batch;
    for (size_t i = 0; i < nItems;) {
        size_t nWake;
        {
            std::unique_lock lock(mutex);
            while (!slots[i % nWindow]) {
                bWaiting = true;
                ready.wait(lock);
            }
            bWaiting = false;
            // Every result already in line is taken at once.
            while (i < nItems && slots[i % nWindow]) {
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
        for (size_t k = 0; k < batch.size(); ++k)
            emit(nFirst + k, std::move(batch[k]));
        batch.clear();
    }
    for (std::thread& t : threads)
        t.join();
}
