#pragma once
// What the site check learns, while the pages run, of the pages that no other page refers to
// (--orphans): the targets that references name, those that --exclude leaves unchecked too (a
// link is there all the same); the pages that redirect by meta refresh to another place, which
// are no orphans unless asked for (--orphans-include-redirects: the stubs a generator leaves
// behind for moved pages); and the pages that --entry names, each by its path or by a shell
// pattern that the page's path as shown matches ("site/start/*.html": "*" and "?" never stand
// for a "/").
//
// Targets and redirects are added by several workers at once; the orphans are asked for once
// all pages ran.

#include "check/ReferenceResolution.h"
#include "platform/RealPath.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

class OrphanPages
{
public:
    // The entries are --entry's values; bRedirectsToo: pages that redirect may be orphans too.
    // The real paths of entries that name a file are asked of paths.
    OrphanPages(platform::RealPaths& paths, const std::vector<std::string>& entries,
                bool bRedirectsToo);

    // The paths that references of one page or sheet name, moved in.
    void AddTargets(std::vector<std::string>& targets);
    // The page that references reach at sKey, whose meta refresh resolves to refresh: noted
    // when that leads to another place (a remote URL, or another local path).
    void AddRefresh(const std::string& sKey, const ResolvedReference& refresh);

    // Whether the page shown as sShown, that references reach at sKey, is an orphan: no
    // reference names it, it is no entry, and it does not redirect (unless redirects count).
    // Index pages of the root are the caller's to leave out.
    bool IsOrphan(const std::string& sShown, const std::string& sKey) const;

private:
    bool IsEntry(const std::string& sShown) const;

    platform::RealPaths& mPaths;
    std::set<std::string> mEntryPaths; // the real paths of the entries that name a file
    std::vector<std::string> mEntryPatterns; // every entry, matched as a pattern
    const bool mbRedirectsToo;

    mutable std::mutex mMutex; // guards what follows
    std::set<std::string> mTargets; // paths that references name
    std::set<std::string> mRedirects; // keys of the pages that redirect
};
