#pragma once
// Where a reference of a page leads, resolved as a browser resolves a URL (url/Url.h) and as a
// web server serving the site's root folder maps it to a file.
//
// The reference is parsed as a URL against the page's base (the page, or its <base href>), so
// that it loses the white space and controls around it and every tab and line break in it,
// "\" counts as "/", dot segments ("." and "..", also written "%2e") are removed, and an http or
// https URL comes out in its one serialization (host in lower case, ":80" dropped...). An
// "http:" or "https:" URL (also one that does not parse, which the remote check then names
// invalid) leads to a remote URL, unless it lies under one of the site's own
// published addresses (--site-url): then it leads to the file of the same path below the root.
// "file:" (with no host or "localhost") leads to an absolute local path, followed only when it
// lies below the root; any other scheme ("mailto:", "javascript:", "data:"...) is not followed.
// One beginning with "//" is followed only against a remote base. Any other is a path: one
// beginning with "/" is taken from the root, any other from the folder of the base; a ".." at
// the root stays there: no reference leads out of the root. Query and fragment are cut off,
// then every %XX is decoded to its byte (and dot segments that "%2F" makes are removed again).
// A page outside the root resolves against its own absolute path, but "/x" still from the
// root.

#include "url/Url.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    // The base as the URL parser reads it: for Site and File, sPath on a host of its own that
    // no reference can name. Made once per page, so that no reference copies the base.
    std::optional<url::Url> url;
    // Site and File: the folder of sPath decoded, ending in "/": what a plain relative path is
    // appended to, made once per page.
    std::string sDecodedFolder;
};

// Where the references of a site lead to besides their base: the root folder, its absolute
// path (to tell which file: URLs lie below it), and the site's published addresses.
struct ReferenceRoot
{
    std::string sFolder; // the root folder, which local site paths are joined to
    std::string sAbsolute; // its real absolute path; "": no file: URL lies below it
    std::vector<url::Url> siteUrls; // --site-url, each ending in "/", without query or fragment
};

struct ResolvedReference
{
    enum class Kind {
        Skipped, // another scheme, or no path a local check can answer
        Local,
        Remote,
        OutsideRoot, // a file: URL of a path outside the root: neither read nor looked up
    };
    Kind kind = Kind::Skipped;
    std::string sPath; // Local: the file or folder to look for (root folder and decoded path)
    std::string sUrlPath; // Local below the root: the decoded URL path ("/sub/x.html"); else ""
    std::string sUrl; // Remote: the absolute URL, its fragment kept as written
    bool bHasFragment = false;
    std::string sFragment; // as written after the "#"
    bool bSamePage = false; // no path at all: the base page itself ("#x", "?q")
};

// The base of a page at sUrlPath (decoded, beginning with "/") below the root: the path
// percent-encoded where a URL would read it otherwise ("%", "?", "#", "\", spaces, controls and
// bytes from 0x7F up).
ReferenceBase SiteBase(std::string_view sUrlPath);

// The same for a page outside the root at its absolute path sPath.
ReferenceBase FileBase(std::string_view sPath);

// The base a <base href> value gives, resolved against the page's own base. A base with
// another scheme (or none usable) leaves the page's own.
ReferenceBase ResolveBase(std::string_view sHref, const ReferenceBase& page);

// sTarget resolved against base, local site paths joined to root.
ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const ReferenceRoot& root);
// The same with the root folder alone: no file: URL and no published address lead into it.
ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const std::string& sRoot);

// A --site-url value as ReferenceRoot keeps it: parsed, an http or https URL, its query and
// fragment dropped and its path ending in "/"; nothing when it is no such URL.
std::optional<url::Url> SiteUrlOf(std::string_view sText);

// sPath with its dot segments removed, never above "/" (sPath begins with "/"). bEncoded: the
// path is as in a URL, where "%2e" is a dot too.
std::string RemoveDotSegments(std::string_view sPath, bool bEncoded = true);

// The root folder and a decoded URL path beginning with "/": "site" and "/a.html" give
// "site/a.html".
std::string JoinRoot(const std::string& sRoot, std::string_view sUrlPath);
