#pragma once
// Where a reference of a page leads, resolved as a browser resolves a URL and as a web server
// serving the site's root folder maps it to a file.
//
// The reference loses the white space and controls around it and every tab and line break in
// it. One with a scheme: "http:" and "https:" lead to a remote URL; "file:" (with no host or
// "localhost") to an absolute local path, taken as it is; any other scheme ("mailto:",
// "javascript:", "data:"...) is not followed. One beginning with "//" is followed only against
// a remote base. Any other is a path: one beginning with "/" is taken from the root, any other
// from the folder of the base (the page, or its <base href>); "\" counts as "/". Dot segments
// ("." and "..", also written "%2e") are removed as a URL parser removes them, and a ".." at
// the root stays there: no reference leads out of the root. Query and fragment are cut off,
// then every %XX is decoded to its byte (and dot segments that "%2F" makes are removed again).
// A page outside the root resolves against its own absolute path, but "/x" still from the
// root.

#include <string>
#include <string_view>

// What references of a page resolve against.
struct ReferenceBase
{
    enum class Kind {
        Site, // a page below the root: sPath is its URL path ("/sub/page.html")
        File, // a local page outside the root, or a file: base: sPath is an absolute path
        Remote, // an http or https base: sPrefix is "https://host", sPath the URL's path
    };
    Kind kind = Kind::Site;
    std::string sPrefix;
    std::string sPath; // percent-encoded, as in a URL
};

struct ResolvedReference
{
    enum class Kind {
        Skipped, // another scheme, or no path a local check can answer
        Local,
        Remote,
    };
    Kind kind = Kind::Skipped;
    std::string sPath; // Local: the file or folder to look for (root folder and decoded path)
    std::string sUrlPath; // Local below the root: the decoded URL path ("/sub/x.html"); else ""
    std::string sUrl; // Remote: the absolute URL, its fragment kept
    bool bHasFragment = false;
    std::string sFragment; // as written after the "#"
    bool bSamePage = false; // no path at all: the base page itself ("#x", "?q")
};

// The base of a page at sUrlPath (decoded, beginning with "/") below the root: the path
// percent-encoded where a URL would read it otherwise ("%", "?", "#").
ReferenceBase SiteBase(std::string_view sUrlPath);

// The base a <base href> value gives, resolved against the page's own base. A base with
// another scheme (or none usable) leaves the page's own.
ReferenceBase ResolveBase(std::string_view sHref, const ReferenceBase& page);

// sTarget resolved against base; sRoot is the root folder, which local site paths are joined
// to.
ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const std::string& sRoot);

// sPath with its dot segments removed, never above "/" (sPath begins with "/"). bEncoded: the
// path is as in a URL, where "%2e" is a dot too.
std::string RemoveDotSegments(std::string_view sPath, bool bEncoded = true);

// The root folder and a decoded URL path beginning with "/": "site" and "/a.html" give
// "site/a.html".
std::string JoinRoot(const std::string& sRoot, std::string_view sUrlPath);
