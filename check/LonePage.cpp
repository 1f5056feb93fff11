#include "check/LonePage.h"

#include "text/PathText.h"
#include "text/Text.h"

#include <utility>

namespace {

// Whether a reference may hold a ".." segment, also written with "%2e": only those lead out of
// the folder of a page without a base of its own.
bool MayClimb(std::string_view s)
{
    if (s.find("..") != std::string_view::npos)
        return true;
    for (size_t i = s.find('%'); i != std::string_view::npos; i = s.find('%', i + 1))
        if (text::EqualsIgnoringCase(s.substr(i, 3), "%2e"))
            return true;
    return false;
}

} // namespace

LonePage::LonePage(const std::string& sPage, std::string sRealFolder)
    : mRealFolder(std::move(sRealFolder))
{
    if (!mRealFolder.ends_with('/'))
        mRealFolder += '/';
    mBase = FileBase(mRealFolder + std::string(text::NameOf(sPage)));
}

void LonePage::TakeBase(std::string_view sHref)
{
    mBase = ResolveBase(sHref, mBase);
    mbBase = true;
}

std::optional<ResolvedReference> LonePage::Above(std::string_view sTarget,
                                                 const std::string& sRoot) const
{
    if (!mbBase && !MayClimb(sTarget))
        return std::nullopt;
    ResolvedReference r = ResolveReference(sTarget, mBase, sRoot);
    // Taken from the root ("/x"), or not local: as for any page.
    if (r.kind != ResolvedReference::Kind::Local || !r.sUrlPath.empty())
        return std::nullopt;
    // Back below the folder (perhaps after a ".." above it): from the root.
    if (r.sPath.starts_with(mRealFolder)) {
        r.sUrlPath = r.sPath.substr(mRealFolder.size() - 1);
        r.sPath = JoinRoot(sRoot, r.sUrlPath);
    }
    return r;
}

std::optional<LonePage> LonePages::PageAt(const std::string& sPage)
{
    const std::string sFolder = text::DirectoryOf(sPage);
    std::optional<std::string> sReal;
    {
        std::lock_guard lock(mMutex);
        if (auto it = mRealFolders.find(sFolder); it != mRealFolders.end())
            sReal = it->second;
    }
    if (!sReal) {
        sReal = mPaths.RealPathOf(sFolder);
        std::lock_guard lock(mMutex);
        if (mRealFolders.size() >= 4096)
            mRealFolders.clear();
        mRealFolders.emplace(sFolder, sReal);
    }
    if (!sReal)
        return std::nullopt;
    return LonePage(sPage, std::move(*sReal));
}
