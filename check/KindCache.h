#pragma once
// What the paths that pages name are, asked of the file system once each while the answers fit
// in a budget of about 16 MiB: pages of a site name the same style sheets, scripts and pages
// again and again. In shards, so that the workers seldom wait for each other; past its share of
// the budget a shard forgets what it holds.

#include "platform/PathKinds.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class KindCache
{
public:
    explicit KindCache(platform::PathKinds& disk) : mDisk(disk) { }

    // The kind of file at sPath (Missing for none), as ExistsOnDisk tells it.
    platform::FileKind KindOf(const std::string& sPath);

private:
    static constexpr size_t kShards = 16;
    static constexpr size_t kShardBytes = (size_t(16) << 20) / kShards;

    // The answers a worker keeps for itself, without a lock.
    struct Recent
    {
        static constexpr size_t kSlots = 64;
        static constexpr size_t kMaxPath = 256;
        struct Slot
        {
            bool bUsed = false;
            size_t nHash = 0;
            std::string sPath;
            platform::FileKind kind = platform::FileKind::Missing;
        };
        uint64_t nRun = 0; // the run whose answers the slots hold
        Slot slots[kSlots];
    };
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, platform::FileKind> kinds;
        size_t nBytes = 0;
    };

    // The answer the shards share, asked of the file system when they do not hold it.
    platform::FileKind Shared(const std::string& sPath, size_t nHash);

    // Tells runs apart for the workers' own answers (a new check may see other files).
    static inline std::atomic<uint64_t> sRuns { 0 };
    const uint64_t mRun = ++sRuns;
    platform::PathKinds& mDisk;
    Shard mShards[kShards];
};
