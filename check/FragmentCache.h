#pragma once
// The ids of the pages that references point into, read once each while they fit in a budget
// of about 64 MiB; past it a shard forgets what it holds, and a page asked for again is read
// again. A page that several workers ask for at once is read by the first of them; the others
// wait for its ids instead of reading it too (many pages name the same few large ones, and each
// would hold a copy). In shards, so that the workers seldom wait for each other.

#include "check/PageReferences.h"
#include "check/TargetIds.h"
#include "platform/PageFiles.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class FragmentCache
{
public:
    explicit FragmentCache(platform::PageFiles& disk) : mDisk(disk) { }

    // The ids of the page at sPath (not readable when it cannot be read as the check reads a
    // page); nRead grows by the bytes read for it (none when known).
    std::shared_ptr<const TargetIds> Of(const std::string& sPath, int64_t& nRead);

    // A page just checked gives its ids at no cost: kept for the pages that refer to it.
    void Put(const std::string& sPath, const PageFacts& facts);

private:
    using Pending = std::shared_future<std::shared_ptr<const TargetIds>>;
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Pending> pages;
        size_t nBytes = 0;
    };
    static constexpr size_t kShards = 16;

    Shard& ShardOf(const std::string& sPath);
    // Counts a page's ids against the budget; bPending: its entry was made before it was read
    // and may have gone with the rest of the shard meanwhile.
    static void Keep(Shard& shard, const std::string& sPath, std::shared_ptr<const TargetIds> page,
                     bool bPending);

    platform::PageFiles& mDisk;
    Shard mShards[kShards];
};
