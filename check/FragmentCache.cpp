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

std::shared_ptr<const TargetIds> FragmentCache::Of(const std::string& sPath, int64_t& nRead,
                                                   WholeTarget* whole)
{
    Shard& shard = ShardOf(sPath);
    std::promise<std::shared_ptr<const TargetIds>> promise;
    {
        std::unique_lock lock(shard.mutex);
        if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
            shard.uses.splice(shard.uses.begin(), shard.uses, it->second.use);
            Pending pending = it->second.page;
            lock.unlock();
            return pending.get();
        }
        shard.uses.push_front(sPath);
        shard.pages.emplace(sPath, Entry { promise.get_future().share(), shard.uses.begin() });
    }
    auto page = std::make_shared<TargetIds>();
    // A page used whole is read into a block of its own: the pages that its use reads come into
    // the other (a use takes what it keeps of them before it reads the next).
    const bool bWhole = whole && whole->Wants(sPath);
    thread_local bool bUsing = false; // a page read into wholeContent is being used
    thread_local platform::ContentBlock idsContent;
    thread_local platform::ContentBlock wholeContent;
    const bool bOwnBlock = bWhole && !bUsing;
    platform::ContentBlock& content = bOwnBlock ? wholeContent : idsContent;
    std::string sWhy;
    bool bFailed;
    PageFacts facts;
    const bool bRead = ReadWhole(mDisk, sPath, content, sWhy, bFailed);
    if (bRead) {
        nRead += static_cast<int64_t>(content.size());
        ReadPageFacts(std::string_view(content.data(), content.size()), bWhole, facts);
        *page = IdsOf(facts);
    }
    // Its ids are known before it is used: a worker that waits for them never waits for a use.
    promise.set_value(page);
    Keep(shard, sPath, page, true);
    if (bRead && bWhole) {
        struct Using
        {
            explicit Using(bool bOwn) : bOwn(bOwn) { bUsing = bUsing || bOwn; }
            ~Using()
            {
                if (bOwn)
                    bUsing = false;
            }
            const bool bOwn;
        } const using_(bOwnBlock);
        whole->Use(std::string_view(content.data(), content.size()), facts);
    }
    if (bRead)
        ReleaseIfLarge(content);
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
    const size_t nBytes = sPath.size() * 3 + page->sIds.size() + page->starts.size() * 4 + 256;
    {
        std::lock_guard lock(shard.mutex);
        auto it = shard.pages.find(sPath);
        if (it != shard.pages.end()) {
            if (!bPending || it->second.nBytes != 0)
                return; // kept already, by another worker's Put
        } else {
            shard.uses.push_front(sPath);
            it = shard.pages.emplace(sPath, Entry { Ready(std::move(page)), shard.uses.begin() })
                     .first;
        }
        it->second.nBytes = nBytes;
        mBytes += nBytes;
    }
    Trim(shard, sPath);
}

void FragmentCache::Trim(Shard& grown, const std::string& sKept)
{
    if (mBytes.load() <= kFragmentCacheBytes)
        return;
    {
        std::lock_guard lock(grown.mutex);
        while (mBytes.load() > kFragmentCacheBytes && ForgetOne(grown, &sKept)) { }
    }
    // One shard's lock at a time: two workers trimming never wait for each other in a circle.
    for (Shard& other : mShards) {
        if (mBytes.load() <= kFragmentCacheBytes)
            return;
        if (&other == &grown)
            continue;
        std::lock_guard lock(other.mutex);
        while (mBytes.load() > kFragmentCacheBytes && ForgetOne(other, nullptr)) { }
    }
}

bool FragmentCache::ForgetOne(Shard& shard, const std::string* sKept)
{
    for (auto use = shard.uses.end(); use != shard.uses.begin();) {
        --use;
        if (sKept && *use == *sKept)
            continue;
        auto it = shard.pages.find(*use);
        // A page being read is not counted yet: forgetting it would save nothing.
        if (it->second.nBytes == 0)
            continue;
        mBytes -= it->second.nBytes;
        shard.pages.erase(it);
        shard.uses.erase(use);
        return true;
    }
    return false;
}
