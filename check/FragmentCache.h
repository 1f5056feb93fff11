#pragma once
// The ids of the pages that references point into, read once each while they fit in a budget
// of about 64 MiB over all shards; past it the pages asked for least recently are forgotten,
// one by one (first of the shard that grew, then of the others), and a page asked for again is
// read again. A page whose ids alone pass the budget is kept until the next one comes. A page that
// several workers ask for at once is read by the first of them; the others wait for its ids instead
// of reading it too (many pages name the same few large ones, and each would hold a copy). In
// shards, so that the workers seldom wait for each other.
//
// A caller may use the whole of a page that the cache reads for it (WholeTarget): it is then read
// with its references too, and handed over once its ids are known to every worker.

#include "check/PageReferences.h"
#include "check/TargetIds.h"
#include "platform/PageFiles.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// What a caller does with the whole of a target page that the cache reads.
class WholeTarget
{
public:
    virtual ~WholeTarget() = default;
    // Asked before the page at sPath is read: whether Use is to have it.
    virtual bool Wants(const std::string& sPath) = 0;
    // The page's bytes and facts (with its references, to be moved from at will), its ids
    // already kept, so that a worker waiting for them never waits for the use; not called when
    // it cannot be read.
    virtual void Use(std::string_view sContent, PageFacts& facts) = 0;
};

class FragmentCache
{
public:
    explicit FragmentCache(platform::PageFiles& disk) : mDisk(disk) { }

    // The ids of the page at sPath (not readable when it cannot be read as the check reads a
    // page); nRead grows by the bytes read for it (none when known). whole, when given, is
    // offered the page when it is read here. A page offered while another is being used (from
    // within its Use) lies in a block that the next read takes again: its Use keeps what it
    // needs of it before it returns.
    std::shared_ptr<const TargetIds> Of(const std::string& sPath, int64_t& nRead,
                                        WholeTarget* whole = nullptr);

    // A page just checked gives its ids at no cost: kept for the pages that refer to it.
    void Put(const std::string& sPath, const PageFacts& facts);

private:
    using Pending = std::shared_future<std::shared_ptr<const TargetIds>>;
    struct Entry
    {
        Pending page;
        std::list<std::string>::iterator use; // its place in the shard's order of use
        size_t nBytes = 0; // counted against the budget; 0 while it is read
    };
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> pages;
        std::list<std::string> uses; // paths, the one asked for last first
    };
    static constexpr size_t kShards = 16;

    Shard& ShardOf(const std::string& sPath);
    // Counts a page's ids against the budget; bPending: its entry was made before it was read
    // and may have been forgotten meanwhile.
    void Keep(Shard& shard, const std::string& sPath, std::shared_ptr<const TargetIds> page,
              bool bPending);
    // Forgets pages asked for least recently until the budget holds, sKept last of all (it
    // stays when it is the only one left).
    void Trim(Shard& grown, const std::string& sKept);
    // Forgets the least recently used page of shard that is not sKept (false: none); the
    // shard's mutex held.
    bool ForgetOne(Shard& shard, const std::string* sKept);

    platform::PageFiles& mDisk;
    std::atomic<size_t> mBytes { 0 }; // of the ids kept in all shards
    Shard mShards[kShards];
};
