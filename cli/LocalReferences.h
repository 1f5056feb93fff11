#pragma once
// The local files a page refers to, and which of them are missing.
//
// A reference is local when, with ASCII white space and then one pair of matching quotes around
// it removed, it has no URL scheme
// ("http:", "mailto:"...) and does not begin with "//" or "#". Its path is the text before the
// first "?" or "#", with every %XX decoded to its byte; an empty path (the page itself) is not
// checked. A path beginning with "/" is taken from the site's root folder, any other from the
// page's folder.

#include "analysis/Findings.h"
#include "platform/PathQuestions.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A reference naming no existing file or folder.
struct MissingReference
{
    std::string sTarget; // as the page writes it
    std::string sPath; // the path it was looked for under
    std::string sPage; // the page naming it

    bool operator==(const MissingReference&) const = default;
};

// The decoded path of a local reference, or nothing when sTarget is not local or its path is
// empty.
std::optional<std::string> LocalPathOf(std::string_view sTarget);

// Where the decoded path sLocal is looked for: below sRoot when it begins with "/", else below
// sPageFolder ("" for the current folder).
std::string ResolveLocalPath(const std::string& sLocal, const std::string& sPageFolder,
                             const std::string& sRoot);

// The folder part of a page's path: "" when it has none, "/" for a page in the root folder.
std::string PageFolderOf(const std::string& sPage);

// Appends every local reference of the page's links, images, style sheets and script sources,
// in this order and each text once, that names nothing existing on paths.
void FindMissingReferences(platform::PathQuestions& paths, const Findings& findings,
                           const std::string& sRoot, std::vector<MissingReference>& missing);
