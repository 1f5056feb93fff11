/*
 * Finds where a page lies in relation to the root, which gives the key it is known by and the base
 * its references resolve against. The paths are first compared as text, part by part, and real
 * paths are asked for only when that does not put the page below the root. A page found outside
 * the root gets its real path as key and a file base; the others get a URL path from the root.
 */
#include "check/PagePlace.h"

#include "text/PathText.h"
#include "text/Text.h"

#include <vector>

namespace {

// The parts of a path without "" and "." parts; bAbsolute tells a leading "/".
std::vector<std::string_view> PartsOf(std::string_view s, bool& bAbsolute)
{
    // "/a//./b" gives "a" and "b"; ".." parts are kept, for the caller to refuse.
    bAbsolute = s.starts_with('/');
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string_view::npos)
            j = s.size();
        const std::string_view part = s.substr(i, j - i);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        i = j + 1;
    }
    return parts;
}

bool EndsCaseless(std::string_view s, std::string_view sEnd)
{
    // The size is compared first, as the subtraction would wrap round for a path shorter than the
    // ending.
    return s.size() >= sEnd.size()
        && text::EqualsIgnoringCase(s.substr(s.size() - sEnd.size()), sEnd);
}

} // namespace

std::optional<std::string> LexicallyBelow(const std::string& sPage, const std::string& sRoot)
{
    bool bPageAbsolute, bRootAbsolute;
    const auto page = PartsOf(sPage, bPageAbsolute);
    const auto root = PartsOf(sRoot, bRootAbsolute);
    // A relative and an absolute path cannot be compared as text, and a page below the root has at
    // least one part more than it.
    if (bPageAbsolute != bRootAbsolute || page.size() <= root.size())
        return std::nullopt;
    // A ".." is refused even where both paths have it, and below the root too, since text alone
    // does not tell where it leads.
    for (size_t i = 0; i < root.size(); ++i)
        if (page[i] != root[i] || root[i] == "..")
            return std::nullopt;
    // The page "site/./a/b.html" under the root "site/" gives "/a/b.html".
    std::string s;
    for (size_t i = root.size(); i < page.size(); ++i) {
        if (page[i] == "..")
            return std::nullopt;
        s += '/';
        s += page[i];
    }
    return s;
}

PagePlace PlaceOf(platform::RealPaths& paths, const std::string& sPage, const std::string& sRoot)
{
    PagePlace place;
    const std::string_view sName = text::NameOf(sPage);
    std::optional<std::string> sUrlPath = LexicallyBelow(sPage, sRoot);
    if (!sUrlPath) {
        const auto sRealRoot = paths.RealPathOf(sRoot);
        // The folder is resolved rather than the page, so that a page that is itself a symbolic
        // link keeps its own name and place.
        const auto sRealFolder = paths.RealPathOf(text::DirectoryOf(sPage));
        if (sRealRoot && sRealFolder) {
            std::string sReal = *sRealFolder + "/"; // "//x.html" for a page in "/"
            sReal += sName;
            sUrlPath = LexicallyBelow(sReal, *sRealRoot);
            if (!sUrlPath) {
                place.sKey = std::move(sReal);
                place.base = FileBase(place.sKey);
                return place;
            }
        }
    }
    // Without both real paths the page is taken to lie directly in the root: "x/y.html" becomes
    // "/y.html".
    if (!sUrlPath)
        sUrlPath = "/" + std::string(sName);
    place.base = SiteBase(*sUrlPath);
    place.sKey = JoinRoot(sRoot, *sUrlPath);
    return place;
}

ReferenceBase BaseOf(const std::string& sPath, const std::string& sUrlPath)
{
    // An empty URL path marks a file outside the root, whose references start from its path on
    // disk.
    if (sUrlPath.empty())
        return FileBase(sPath);
    return SiteBase(sUrlPath);
}

std::string InFolder(const std::string& sFolder, std::string_view sName)
{
    std::string s = sFolder;
    if (!sFolder.ends_with('/'))
        s += '/';
    s += sName;
    return s;
}

bool IsHtmlName(std::string_view sPath)
{
    // The dot belongs to the ending: "a.HTM" is a page, a file named "html" is not.
    return EndsCaseless(sPath, ".html") || EndsCaseless(sPath, ".htm")
        || EndsCaseless(sPath, ".xhtml");
}
