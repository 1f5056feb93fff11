#pragma once
// Work on many items with a fixed pool of threads, results handed on in the items' order.
//
// work(i, w) computes the result of item i on worker w (0 <= w < the number of workers, so that
// a worker may keep state of its own); emit(i, result) receives the results on the calling
// thread, for i = 0, 1, 2... whatever order they finish in. At most a window of results waits
// between the two: a slow item holds the others back instead of letting results pile up, so
// memory stays bounded however many items there are. With one worker or one item no thread is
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
    const size_t nWindow = size_t(4) * nWorkers;
    std::vector<std::optional<Result>> slots(nWindow);
    std::mutex mutex;
    std::condition_variable ready; // a slot was filled; only the calling thread waits here
    std::condition_variable room; // a result was handed on, or all items are taken
    size_t nNext = 0; // the next item to take
    size_t nDone = 0; // items handed on to emit

    auto run = [&](unsigned w) {
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mutex);
                // Item i goes into slot i % nWindow, which item i - nWindow has left once
                // nDone has passed it.
                room.wait(lock, [&] { return nNext >= nItems || nNext < nDone + nWindow; });
                if (nNext >= nItems)
                    return;
                i = nNext++;
            }
            Result result = work(i, w);
            {
                std::lock_guard lock(mutex);
                slots[i % nWindow] = std::move(result);
            }
            ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(nWorkers);
    for (unsigned w = 0; w < nWorkers; ++w)
        threads.emplace_back(run, w);
    for (size_t i = 0; i < nItems; ++i) {
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            std::optional<Result>& slot = slots[i % nWindow];
            ready.wait(lock, [&] { return slot.has_value(); });
            result = std::move(slot);
            slot.reset();
            ++nDone;
        }
        room.notify_all();
        emit(i, std::move(*result));
    }
    for (std::thread& t : threads)
        t.join();
}
