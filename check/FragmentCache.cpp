#include "check/FragmentCache.h"

#include "check/ReadWhole.h"
#include "platform/ContentBlock.h"

#include <string_view>

namespace {

// The ids of target pages are kept up to about this many bytes, then forgotten and read again.
constexpr size_t kFragmentCacheBytes = size_t(64) << 20;

std::shared_future<std::shared_ptr<const TargetIds>> Ready(std::shared_ptr<const TargetIds> page)
{
    std::promise<std::shared_ptr<const TargetIds>> promise;
    promise.set_value(std::move(page));
    return promise.get_future().share();
}

} // namespace

std::shared_ptr<const TargetIds> FragmentCache::Of(const std::string& sPath, int64_t& nRead)
{
    Shard& shard = ShardOf(sPath);
    std::promise<std::shared_ptr<const TargetIds>> promise;
    {
        std::unique_lock lock(shard.mutex);
        if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
            Pending pending = it->second;
            lock.unlock();
            return pending.get();
        }
        shard.pages.emplace(sPath, promise.get_future().share());
    }
    auto page = std::make_shared<TargetIds>();
    thread_local platform::ContentBlock content;
    std::string sWhy;
    bool bFailed;
    if (ReadWhole(mDisk, sPath, content, sWhy, bFailed)) {
        nRead += static_cast<int64_t>(content.size());
        PageFacts facts;
        ReadPageFacts(std::string_view(content.data(), content.size()), false, facts);
        *page = IdsOf(facts);
        ReleaseIfLarge(content);
    }
    promise.set_value(page);
    Keep(shard, sPath, page, true);
    return page;
}

void FragmentCache::Put(const std::string& sPath, const PageFacts& facts)
{
    Shard& shard = ShardOf(sPath);
    {
        std::lock_guard lock(shard.mutex);
        if (shard.pages.contains(sPath))
            return;
    }
    Keep(shard, sPath, std::make_shared<const TargetIds>(IdsOf(facts)), false);
}

FragmentCache::Shard& FragmentCache::ShardOf(const std::string& sPath)
{
    return mShards[std::hash<std::string> {}(sPath) % kShards];
}

void FragmentCache::Keep(Shard& shard, const std::string& sPath,
                         std::shared_ptr<const TargetIds> page, bool bPending)
{
    const size_t nBytes = sPath.size() * 2 + page->sIds.size() + page->starts.size() * 4 + 256;
    std::lock_guard lock(shard.mutex);
    // Past the budget the shard forgets all; a page larger than it alone is still kept until
    // the next one comes.
    if (shard.nBytes + nBytes > kFragmentCacheBytes / kShards) {
        shard.pages.clear();
        shard.nBytes = 0;
    } else if (bPending) {
        if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
            shard.nBytes += nBytes;
            return;
        }
    }
    if (shard.pages.emplace(sPath, Ready(std::move(page))).second)
        shard.nBytes += nBytes;
}
