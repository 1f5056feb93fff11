#pragma once
// Work on many items with a fixed pool of threads, results handed on in the items' order.
//
// The items come from draw(items, nMax), which appends up to nMax of them (none once the source
// has ended; it may append fewer and be called again), so that a source of any length, a folder
// walk or a list read as it comes, is drawn as the work goes on and never held whole; it is
// called by one thread at a time. work(item, w) computes the result of an item on worker w
// (0 <= w < the number of workers, so that a worker may keep state of its own); emit(i, result)
// receives the results on the calling thread, for i = 0, 1, 2... whatever order they finish in.
//
// What waits is bounded by bytes alone, so that memory stays bounded however many items there
// are and whatever their sizes, and no one large item keeps the others from starting: the
// results waiting, or being handed on, hold at most nByteBudget bytes (bytesOf counts a
// result's own memory; each also counts the size of its slot). A worker whose result would pass
// the budget keeps it until there is room, and no worker draws new items while the results
// waiting or kept fill the budget; a result larger than the whole budget still passes, alone,
// and the result the calling thread waits for always does. placed(result) is called when a
// result goes to wait for its turn (under the pool's lock: it must not wait for anything), so
// that what the result held while it was kept can be let go once its bytes are counted. idle()
// is called on the calling thread once it has waited kIdleAfter for the next result (with many
// workers: the source may be slow to give items), so that what it gathered can go on.
//
// Workers draw and hand on their items in batches that grow while items are cheap (up to
// kMaxBatch), so that the hand-off costs little beside the work even when an item takes a few
// microseconds; a result is handed on at once when it is the one the calling thread waits for
// or its batch holds many bytes.
// With one worker no thread is started and everything runs on the calling thread. A thread that
// cannot be started means fewer workers (none: the calling thread does the work). work must not
// throw.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// The most workers a pool is given: a few per core keep the cores busy when pages wait for the
// disk; more only cost a stack each.
inline unsigned MaxWorkers()
{
    constexpr unsigned kPerCore = 4;
    return kPerCore * std::max(1u, std::thread::hardware_concurrency());
}

namespace ordered_pool {

// The most items a worker draws at once: with small pages of a few microseconds each, batches of
// 16 kept the workers queueing for the draw (the folder walk or the list runs under its lock).
inline constexpr size_t kMaxBatch = 64;
// A batch grows while its items take less than this each, and shrinks when they take more than
// kSlowItem: the hand-off of an item costs about a microsecond.
inline constexpr auto kCheapItem = std::chrono::microseconds(100);
inline constexpr auto kSlowItem = std::chrono::milliseconds(2);

struct NoPlacement
{
    template<class Result> void operator()(Result&) const { }
};

struct NoIdle
{
    void operator()() const { }
};

// The calling thread that has waited this long for the next result calls idle().
inline constexpr auto kIdleAfter = std::chrono::milliseconds(20);

} // namespace ordered_pool

template<class Item, class Result, class Draw, class Work, class Emit, class BytesOf,
         class Placed = ordered_pool::NoPlacement, class Idle = ordered_pool::NoIdle>
void RunInOrderFrom(unsigned nWorkers, size_t nByteBudget, Draw&& draw, Work&& work, Emit&& emit,
                    BytesOf&& bytesOf, Placed&& placed = {}, Idle&& idle = {})
{
    using namespace ordered_pool;
    auto runHere = [&] {
        std::vector<Item> items;
        for (size_t i = 0;;) {
            items.clear();
            draw(items, kMaxBatch);
            if (items.empty())
                return;
            for (Item& item : items) {
                Result result = work(item, 0u);
                placed(result);
                emit(i++, std::move(result));
            }
            // A short batch: the source may be slow to give the next items.
            if (items.size() < kMaxBatch)
                idle();
        }
    };
    if (nWorkers <= 1) {
        runHere();
        return;
    }
    nWorkers = std::min(nWorkers, MaxWorkers());
    auto chargeOf = [&](const Result& result) { return bytesOf(result) + sizeof(Result); };
    // A batch holding this many bytes of results is handed on before it is done: its results
    // count against the budget only once they wait.
    const size_t nFlushBytes = std::max<size_t>(nByteBudget / (4 * size_t(nWorkers)), 1);

    std::mutex drawMutex; // one drawer at a time; taken before mutex, never while holding it
    std::mutex mutex;
    std::condition_variable ready; // the result the calling thread waits for is there, or the end
    std::condition_variable room; // bytes of the budget came free, or the end
    std::deque<std::optional<Result>> slots; // slots[k] waits for item nDone + k
    size_t nDrawn = 0; // items drawn so far (under drawMutex and mutex)
    bool bEnded = false; // the source has ended (under mutex)
    size_t nDone = 0; // items taken out of their slots; the calling thread waits for this one
    std::atomic<size_t> nOldest { 0 }; // nDone, read by workers without the lock
    bool bWaiting = false; // the calling thread waits for item nDone
    size_t nRoomWaiters = 0; // workers waiting for bytes of the budget
    size_t nHeld = 0; // bytes of the results in the slots
    size_t nKept = 0; // bytes of the results workers keep until there is room for them
    // Only a thread that waits is woken: with a result every few microseconds, waking all
    // workers for each would cost more than the work.

    // Draws the next items, once the budget leaves room; the number of the first, or nothing at
    // the end.
    auto drawBatch = [&](std::vector<Item>& items, size_t nMax) -> std::optional<size_t> {
        {
            std::unique_lock lock(mutex);
            while (!bEnded && nHeld + nKept >= nByteBudget && nDrawn != nDone) {
                ++nRoomWaiters;
                room.wait(lock);
                --nRoomWaiters;
            }
            if (bEnded)
                return std::nullopt;
        }
        std::lock_guard drawLock(drawMutex);
        items.clear();
        {
            std::lock_guard lock(mutex);
            if (bEnded)
                return std::nullopt;
        }
        draw(items, nMax);
        std::lock_guard lock(mutex);
        const size_t nFirst = nDrawn;
        if (items.empty()) {
            bEnded = true;
            room.notify_all();
            ready.notify_one();
            return std::nullopt;
        }
        nDrawn += items.size();
        slots.resize(nDrawn - nDone);
        return nFirst;
    };
    // Hands on the results of items nFirst... to wait for their turn.
    auto handOn = [&](size_t nFirst, std::vector<Result>& results) {
        bool bWake = false;
        {
            std::unique_lock lock(mutex);
            for (size_t k = 0; k < results.size(); ++k) {
                const size_t i = nFirst + k;
                const size_t nBytes = chargeOf(results[k]);
                if (i != nDone && nHeld > 0 && nHeld + nBytes > nByteBudget) {
                    // The results placed before this one may be what the calling thread waits for.
                    if (bWake) {
                        ready.notify_one();
                        bWake = false;
                    }
                    nKept += nBytes;
                    while (i != nDone && nHeld > 0 && nHeld + nBytes > nByteBudget) {
                        ++nRoomWaiters;
                        room.wait(lock);
                        --nRoomWaiters;
                    }
                    nKept -= nBytes;
                }
                placed(results[k]);
                slots[i - nDone] = std::move(results[k]);
                nHeld += nBytes;
                bWake = bWake || (bWaiting && i == nDone);
            }
        }
        results.clear();
        if (bWake)
            ready.notify_one();
    };

    auto run = [&](unsigned w) {
        std::vector<Item> items;
        std::vector<Result> results;
        size_t nBatch = 1;
        for (;;) {
            const std::optional<size_t> first = drawBatch(items, nBatch);
            if (!first)
                return;
            const auto start = std::chrono::steady_clock::now();
            size_t nFirstHeld = *first; // the first item of results
            size_t nBytes = 0;
            for (size_t k = 0; k < items.size(); ++k) {
                results.push_back(work(items[k], w));
                nBytes += chargeOf(results.back());
                const size_t i = *first + k;
                if (nBytes >= nFlushBytes || i == nOldest.load(std::memory_order_relaxed)
                    || k + 1 == items.size()) {
                    handOn(nFirstHeld, results);
                    nFirstHeld = i + 1;
                    nBytes = 0;
                }
            }
            const auto each = (std::chrono::steady_clock::now() - start) / items.size();
            if (each < kCheapItem && items.size() == nBatch)
                nBatch = std::min(kMaxBatch, nBatch * 2);
            else if (each > kSlowItem)
                nBatch = std::max<size_t>(1, nBatch / 2);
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
        runHere();
        return;
    }
    std::vector<Result> batch;
    std::vector<size_t> batchBytes;
    for (;;) {
        size_t nWake;
        size_t nFirst;
        {
            std::unique_lock lock(mutex);
            auto there
                = [&] { return (nDone < nDrawn && slots.front()) || (bEnded && nDone == nDrawn); };
            bWaiting = true;
            if (!ready.wait_for(lock, kIdleAfter, there)) {
                lock.unlock();
                idle();
                lock.lock();
                ready.wait(lock, there);
            }
            bWaiting = false;
            if (nDone == nDrawn)
                break; // ended, and everything handed on
            // Every result already in line is taken at once; its bytes count as waiting until
            // it is handed on.
            nFirst = nDone;
            while (!slots.empty() && slots.front()) {
                batchBytes.push_back(chargeOf(*slots.front()));
                batch.push_back(std::move(*slots.front()));
                slots.pop_front();
                ++nDone;
            }
            nOldest.store(nDone, std::memory_order_relaxed);
            nWake = std::min(nRoomWaiters, batch.size());
        }
        for (size_t k = 0; k < nWake; ++k)
            room.notify_one();
        // The bytes of the results handed on come free in pieces of about nFlushBytes (a large
        // one at once), not each under the lock: with many small results that would cost the
        // workers as much as their work.
        size_t nFreed = 0;
        for (size_t k = 0; k < batch.size(); ++k) {
            emit(nFirst + k, std::move(batch[k]));
            batch[k] = Result {};
            nFreed += batchBytes[k];
            if (nFreed < nFlushBytes && k + 1 < batch.size())
                continue;
            bool bWakeAll;
            {
                std::lock_guard lock(mutex);
                // A full budget, or a kept result that may now be next: any of the waiting
                // workers may go on.
                bWakeAll = nRoomWaiters > 0 && (nKept > 0 || nHeld + nKept >= nByteBudget);
                nHeld -= nFreed;
            }
            nFreed = 0;
            if (bWakeAll)
                room.notify_all();
        }
        batch.clear();
        batchBytes.clear();
    }
    for (std::thread& t : threads)
        t.join();
}

// Items 0 ... nItems - 1, work(i, w) computing the result of item i.
template<class Result, class Work, class Emit, class BytesOf>
void RunInOrder(size_t nItems, unsigned nWorkers, size_t nByteBudget, Work&& work, Emit&& emit,
                BytesOf&& bytesOf)
{
    size_t nNext = 0;
    RunInOrderFrom<size_t, Result>(
        static_cast<unsigned>(std::min<size_t>(nWorkers, std::max<size_t>(nItems, 1))), nByteBudget,
        [&](std::vector<size_t>& items, size_t nMax) {
            for (; nNext < nItems && items.size() < nMax; ++nNext)
                items.push_back(nNext);
        },
        [&](size_t i, unsigned w) { return work(i, w); }, std::forward<Emit>(emit),
        std::forward<BytesOf>(bytesOf));
}

// The same with results that count only their slots: a few slots per worker wait.
template<class Result, class Work, class Emit>
void RunInOrder(size_t nItems, unsigned nWorkers, Work&& work, Emit&& emit)
{
    constexpr size_t kSlotsPerWorker = 8;
    RunInOrder<Result>(nItems, nWorkers, kSlotsPerWorker * std::max(1u, nWorkers) * sizeof(Result),
                       std::forward<Work>(work), std::forward<Emit>(emit),
                       [](const Result&) { return size_t(0); });
}
