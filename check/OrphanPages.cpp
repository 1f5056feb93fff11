/*
 * Collects, under one mutex, the paths that references name and the pages whose refresh leads
 * elsewhere, then judges a page by both sets and by the entries. An answer given before every page
 * has added its targets may change, as a later one can still name the page. The entries are fixed
 * at construction, so they are read without the lock.
 */
#include "check/OrphanPages.h"

#include "platform/DirectoryWalk.h"

OrphanPages::OrphanPages(platform::RealPaths& paths, const std::vector<std::string>& entries,
                         bool bRedirectsToo)
    : mPaths(paths), mEntryPatterns(entries), mbRedirectsToo(bRedirectsToo)
{
    // An entry without a real path, as a pattern may be, still counts through mEntryPatterns.
    for (const std::string& s : entries)
        if (auto sReal = mPaths.RealPathOf(s))
            mEntryPaths.insert(std::move(*sReal));
}

void OrphanPages::AddTargets(std::vector<std::string>& targets)
{
    if (targets.empty())
        return;
    std::lock_guard lock(mMutex);
    for (std::string& s : targets)
        mTargets.insert(std::move(s));
}

void OrphanPages::AddRefresh(const std::string& sKey, const ResolvedReference& refresh)
{
    // A refresh to the page's own path only reloads it, so it does not excuse the page.
    const bool bElsewhere = refresh.kind == ResolvedReference::Kind::Remote
        || (refresh.kind == ResolvedReference::Kind::Local && !refresh.bSamePage
            && refresh.sPath != sKey);
    if (!bElsewhere)
        return;
    std::lock_guard lock(mMutex);
    mRedirects.insert(sKey);
}

bool OrphanPages::IsOrphan(const std::string& sShown, const std::string& sKey) const
{
    {
        // The lock ends with this block, so that IsEntry asks the file system without holding it.
        std::lock_guard lock(mMutex);
        if (mTargets.contains(sKey) || (!mbRedirectsToo && mRedirects.contains(sKey)))
            return false;
    }
    return !IsEntry(sShown);
}

bool OrphanPages::IsEntry(const std::string& sShown) const
{
    for (const std::string& sPattern : mEntryPatterns)
        if (platform::MatchesPathPattern(sPattern, sShown))
            return true;
    if (mEntryPaths.empty())
        return false;
    // Finds an entry that names the same file by another path, such as through a symbolic link.
    const auto sReal = mPaths.RealPathOf(sShown);
    return sReal && mEntryPaths.contains(*sReal);
}
