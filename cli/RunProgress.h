#pragma once
// What a run of linzor-report has done so far, counted by the parts that do it as they go (the
// pages found, each page run, the remote check's URLs) and read by the progress line and by the
// totals of --stats. Thread-safe: the workers count at once, the line reads meanwhile.

#include <atomic>
#include <cstdint>

class RunProgress
{
public:
    struct Counts
    {
        uint64_t nPagesFound = 0; // so far
        uint64_t nPagesDone = 0; // run through their steps
        uint64_t nBytes = 0; // the lengths of the pages done
        uint64_t nUrlsAsked = 0; // --remote: the URLs the servers are asked about
        uint64_t nUrlsAnswered = 0; // of those, the ones that have their outcome
    };

    void PagesFound(uint64_t n) { mPagesFound.fetch_add(n, std::memory_order_relaxed); }
    // A page has run; nBytes: its length (of the file, also when it was not scanned).
    void PageDone(int64_t nBytes)
    {
        mBytes.fetch_add(nBytes > 0 ? static_cast<uint64_t>(nBytes) : 0, std::memory_order_relaxed);
        mPagesDone.fetch_add(1, std::memory_order_relaxed);
    }
    // The remote check: nAnswered of the nAsked URLs it asks the servers about have an outcome.
    void Urls(uint64_t nAnswered, uint64_t nAsked)
    {
        mUrlsAsked.store(nAsked, std::memory_order_relaxed);
        mUrlsAnswered.store(nAnswered, std::memory_order_relaxed);
    }

    Counts Now() const
    {
        return { mPagesFound.load(std::memory_order_relaxed),
                 mPagesDone.load(std::memory_order_relaxed), mBytes.load(std::memory_order_relaxed),
                 mUrlsAsked.load(std::memory_order_relaxed),
                 mUrlsAnswered.load(std::memory_order_relaxed) };
    }

private:
    std::atomic<uint64_t> mPagesFound { 0 }, mPagesDone { 0 }, mBytes { 0 }, mUrlsAsked { 0 },
        mUrlsAnswered { 0 };
};
