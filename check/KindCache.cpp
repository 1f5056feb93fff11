#include "check/KindCache.h"

#include "check/ReadWhole.h"

platform::FileKind KindCache::KindOf(const std::string& sPath)
{
    // The paths that every page names (its style sheets, scripts, the index) fall into the same
    // few shards, whose locks every worker would take for each of them in turn: a few answers
    // of this run are kept by each worker too, without a lock. Only short paths, so that what a
    // worker keeps stays within a few KiB.
    const size_t nHash = std::hash<std::string> {}(sPath);
    thread_local Recent recent;
    if (recent.nRun != mRun) {
        for (Recent::Slot& slot : recent.slots)
            slot = {};
        recent.nRun = mRun;
    }
    Recent::Slot& slot = recent.slots[(nHash / kShards) % Recent::kSlots];
    if (slot.bUsed && slot.nHash == nHash && slot.sPath == sPath)
        return slot.kind;
    const platform::FileKind kind = Shared(sPath, nHash);
    if (sPath.size() <= Recent::kMaxPath)
        slot = { true, nHash, sPath, kind };
    return kind;
}

platform::FileKind KindCache::Shared(const std::string& sPath, size_t nHash)
{
    Shard& shard = mShards[nHash % kShards];
    {
        std::lock_guard lock(shard.mutex);
        if (auto it = shard.kinds.find(sPath); it != shard.kinds.end())
            return it->second;
    }
    platform::FileKind kind;
    ExistsOnDisk(mDisk, sPath, kind);
    std::lock_guard lock(shard.mutex);
    const size_t nBytes = sPath.size() + 64;
    if (shard.nBytes + nBytes > kShardBytes) {
        shard.kinds.clear();
        shard.nBytes = 0;
    }
    shard.nBytes += nBytes;
    shard.kinds.emplace(sPath, kind);
    return kind;
}
