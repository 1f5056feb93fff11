#include "analysis/PageList.h"

#include "platform/DirectoryWalk.h"
#include "text/PathText.h"

#include <algorithm>

bool CollectPages(platform::PathKinds& kinds, platform::FolderListing& folders,
                  const std::vector<std::string>& paths, const PageSearch& search,
                  std::vector<PageJob>& pages, std::vector<platform::Status>& failures)
{
    std::vector<std::string> patterns = { "*.html", "*.htm", "*.xhtml" };
    patterns.insert(patterns.end(), search.extraPatterns.begin(), search.extraPatterns.end());
    platform::WalkOptions options;
    options.bHidden = search.bHidden;
    options.bFollowLinks = search.bFollowLinks;
    options.wanted = [&patterns](std::string_view sName) {
        const std::string s(sName);
        return std::any_of(patterns.begin(), patterns.end(),
                           [&s](const std::string& p) { return platform::MatchesPattern(p, s); });
    };
    bool bFolder = false;
    for (const std::string& sPath : paths) {
        if (kinds.KindOf(sPath) != platform::FileKind::Directory) {
            // A file given: its root is the folder it is in ("." when the path has none, "/"
            // for a page in the root), and below it, it is its own name.
            pages.push_back(
                { sPath, text::DirectoryOf(sPath), std::string(text::NameOf(sPath)), false });
            continue;
        }
        bFolder = true;
        std::vector<std::string> files;
        platform::WalkDirectory(folders, sPath, options, files, failures);
        std::sort(files.begin(), files.end());
        const size_t nPrefix = sPath.ends_with('/') ? sPath.size() : sPath.size() + 1;
        for (std::string& sFile : files) {
            std::string sRelative = sFile.substr(nPrefix);
            pages.push_back({ std::move(sFile), sPath, std::move(sRelative), true });
        }
    }
    return bFolder;
}
