#pragma once
// The checks of pages made before their turn, kept until it comes: a worker that reads a page
// for its ids checks it whole on the bytes it holds, so that the page is not read again. Kept
// up to a budget of bytes over all; an output that would pass it is dropped, and its page is
// read again in its turn. Each page is made at most once while it waits (a dropped one leaves a
// mark, counted against the budget too), and none is made for a page whose turn has begun; one
// whose turn begins while it is made is dropped when done. A page's turn takes what is kept for
// it, whatever becomes of it; what no turn takes is freed with the store. In shards by path, so
// that the workers, which all begin and end their pages' turns here, seldom wait for each other.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

template<typename Kept> class KeptChecks
{
public:
    explicit KeptChecks(size_t nBudget) : mBudget(nBudget) { }

    // Whether an output may be made for the page at sPath: none is kept, made or dropped for it,
    // its turn has not begun, and the budget has room for its mark.
    bool MayMake(const std::string& sPath)
    {
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        return mBytes.load() + MarkCost(sPath) <= mBudget && !shard.pages.contains(sPath);
    }
    // As MayMake, and then the page is marked as being made: true when the caller is to make it
    // and hand it to Keep.
    bool StartMaking(const std::string& sPath)
    {
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        if (shard.pages.contains(sPath) || !Take(MarkCost(sPath)))
            return false;
        Entry& entry = shard.pages[sPath];
        entry.bMaking = true;
        entry.nCost = MarkCost(sPath);
        return true;
    }
    // The output made for sPath, nCost bytes in all: kept when it fits and no turn of its page
    // began meanwhile, else dropped (freed outside the lock).
    void Keep(const std::string& sPath, std::unique_ptr<Kept> kept, size_t nCost)
    {
        std::unique_ptr<Kept> dropped;
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        auto it = shard.pages.find(sPath);
        if (it == shard.pages.end())
            return; // cleared meanwhile
        Entry& entry = it->second;
        entry.bMaking = false;
        if (entry.nTurns == 0 && !entry.bDropped && Take(nCost)) {
            entry.kept = std::move(kept);
            entry.nCost += nCost;
            return;
        }
        dropped = std::move(kept);
        if (entry.nTurns == 0)
            entry.bDropped = true; // its mark stays: not made again
    }
    // The page at sPath, marked as being made, is not made after all: its mark stays.
    void Drop(const std::string& sPath)
    {
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
            it->second.bMaking = false;
            it->second.bDropped = true;
        }
    }
    // Bytes held for a while, outside the outputs kept (false: the budget has no room for them),
    // and given back.
    bool Hold(size_t nBytes) { return Take(nBytes); }
    void GiveBack(size_t nBytes) { mBytes -= nBytes; }
    // The turn of the page at sPath begins: what is kept for it, taken out, or nothing. Until
    // End, no output is made for it.
    std::unique_ptr<Kept> Begin(const std::string& sPath)
    {
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        auto [it, bNew] = shard.pages.try_emplace(sPath);
        Entry& entry = it->second;
        if (bNew)
            mBytes += entry.nCost = MarkCost(sPath);
        ++entry.nTurns;
        entry.bDropped = entry.bDropped || entry.bMaking; // made too late for this turn
        if (!entry.kept)
            return nullptr;
        mBytes -= entry.nCost - MarkCost(sPath);
        entry.nCost = MarkCost(sPath);
        return std::move(entry.kept);
    }
    // The turn of the page at sPath has ended: its mark goes, unless an output is being made for
    // it (then that one is dropped when done, and its mark stays).
    void End(const std::string& sPath)
    {
        Shard& shard = ShardOf(sPath);
        std::lock_guard lock(shard.mutex);
        auto it = shard.pages.find(sPath);
        if (it == shard.pages.end() || --it->second.nTurns > 0 || it->second.bMaking)
            return;
        mBytes -= it->second.nCost;
        shard.pages.erase(it);
    }
    // Frees everything kept, untaken.
    void Clear()
    {
        for (Shard& shard : mShards) {
            std::unordered_map<std::string, Entry> pages;
            std::lock_guard lock(shard.mutex);
            pages.swap(shard.pages);
            for (const auto& [sPath, entry] : pages)
                mBytes -= entry.nCost;
        }
    }

private:
    struct Entry
    {
        std::unique_ptr<Kept> kept; // the output made, until its turn takes it
        size_t nCost = 0; // counted against the budget: its mark and what it keeps
        int nTurns = 0; // the turns of its page running
        bool bMaking = false; // an output is being made for it
        bool bDropped = false; // one was made and dropped, or made too late: none again
    };
    struct Shard
    {
        std::mutex mutex; // guards pages
        std::unordered_map<std::string, Entry> pages; // by path
    };
    static constexpr size_t kShards = 16;

    static size_t MarkCost(const std::string& sPath) { return sizeof(Entry) + sPath.size() + 64; }
    Shard& ShardOf(const std::string& sPath)
    {
        return mShards[std::hash<std::string> {}(sPath) % kShards];
    }
    // Counts nBytes against the budget: false, counting nothing, when they would pass it.
    bool Take(size_t nBytes)
    {
        if (mBytes.fetch_add(nBytes) + nBytes <= mBudget)
            return true;
        mBytes -= nBytes;
        return false;
    }

    const size_t mBudget;
    std::atomic<size_t> mBytes { 0 }; // of the marks and outputs kept and the bytes held
    Shard mShards[kShards];
};
