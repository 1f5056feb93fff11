#pragma once
// Where a page or style sheet stands for the site check: below the root, at a URL path that
// references to it resolve to, or outside it, at its absolute path; and the few path texts the
// check builds from that.

#include "check/ReferenceResolution.h"
#include "platform/RealPath.h"

#include <optional>
#include <string>
#include <string_view>

struct PagePlace
{
    ReferenceBase base; // what its references resolve against
    std::string sKey; // the path that references to it resolve to
};

// The place of the page at sPage, sRoot the root folder: its URL path below the root by their
// names, else by their real paths (the page reached through a link, say); a page outside the
// root stands at its real path. When neither can be told (a folder that cannot be resolved),
// the page is taken to stand at the top of the root. The real paths are asked of paths.
PagePlace PlaceOf(platform::RealPaths& paths, const std::string& sPage, const std::string& sRoot);

// The URL path of sPage below sRoot ("/sub/page.html"), by their names alone: "" and "." parts
// are passed over, and a ".." or a different start (absolute or not) leaves the page outside.
std::optional<std::string> LexicallyBelow(const std::string& sPage, const std::string& sRoot);

// The base of a page or sheet at sPath whose URL path below the root is sUrlPath ("" when it is
// outside the root: then its own path).
ReferenceBase BaseOf(const std::string& sPath, const std::string& sUrlPath);

// sName in the folder sFolder, with one "/" between them.
std::string InFolder(const std::string& sFolder, std::string_view sName);

// Whether a path names an HTML page by its ending (".html", ".htm", ".xhtml" in any case): the
// only targets whose fragments are looked for.
bool IsHtmlName(std::string_view sPath);
