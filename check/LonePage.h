#pragma once
// A page named alone, without --root: its own folder is the root that "/x" starts from, but
// above it lies the file system, as a browser that opened the file sees it. A relative
// reference that leads out of the folder is followed from where the page really is, as a file
// manager follows a ".." (a page of a site's subfolder, checked on its own, finds
// "../../other/page.html"); an explicit --root, or the folder a page was found in, clamps it at
// the root as a web server does.
//
// What stays below the folder is resolved and spelled as for any page, from the root; only what
// lies above it is named by its real path.

#include "check/ReferenceResolution.h"
#include "platform/RealPath.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class LonePage
{
public:
    // The lone page at sPage in the folder whose real path is sRealFolder.
    LonePage(const std::string& sPage, std::string sRealFolder);

    // The page's <base href>, when it has one: what its references resolve against from the
    // page's real place.
    void TakeBase(std::string_view sHref);

    // sTarget, a relative reference, resolved from the page's real place when it may lead
    // above the page's folder (sRoot as ResolveReference takes it): what lies below the folder
    // in the end is spelled from the root, with its URL path below it, as any page's reference.
    // Nothing when it cannot lead above (no ".." and no base), or resolves to no local path:
    // then the reference resolved as any page's stands.
    std::optional<ResolvedReference> Above(std::string_view sTarget,
                                           const std::string& sRoot) const;

private:
    ReferenceBase mBase; // the page's real path, as a page outside a root
    std::string mRealFolder; // the real path of its folder, ending with "/"
    bool mbBase = false; // a <base href> moved the base: any reference may lead above
};

// The lone pages of one check: the real paths of their folders asked once each (a list of
// pages names many in one folder), several workers at once. Past 4,096 folders it forgets.
class LonePages
{
public:
    explicit LonePages(platform::RealPaths& paths) : mPaths(paths) { }

    // The lone page at sPage; nothing when its folder's real path cannot be told (its
    // references then stay clamped at its folder).
    std::optional<LonePage> PageAt(const std::string& sPage);

private:
    platform::RealPaths& mPaths;
    std::mutex mMutex; // guards what follows
    std::unordered_map<std::string, std::optional<std::string>> mRealFolders;
};
