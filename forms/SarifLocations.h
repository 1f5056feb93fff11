#pragma once
// Where the pages of a SARIF log lie: each page's artifact location relative to the root of the
// site it was found in, named by a base id ("ROOT", "ROOT2", ...) whose absolute file URI the
// run lists (originalUriBaseIds), so a reader of the log finds the pages wherever it was made.
// A page below none of the roots keeps its path as given, relative to the current folder.
//
// Paths are compared as written, made absolute and with "//", "." and ".." taken out as text
// (no link is followed): a page found in a root is named by the root's own spelling.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class SarifLocations
{
public:
    // roots: the check's roots as given; sCurrentFolder: the absolute folder relative paths
    // start from.
    SarifLocations(const std::vector<std::string>& roots, const std::string& sCurrentFolder);

    // The run's originalUriBaseIds, an empty object for no roots.
    nlohmann::ordered_json BaseIds() const;
    // The artifact location of the page: "uri" and, below a root, "uriBaseId".
    nlohmann::ordered_json LocationOf(const std::string& sPage) const;

private:
    struct Root
    {
        std::string sId;
        std::string sPrefix; // the absolute, normalised path, ending in "/"
    };
    std::string mCurrentFolder;
    std::vector<Root> mRoots;
};

// A path made absolute against sCurrentFolder, with empty and "." segments dropped and ".."
// taking away the segment before it, as text; "/" for the top.
std::string NormalisedAbsolute(const std::string& sPath, const std::string& sCurrentFolder);

// A relative reference to a file: every byte but the unreserved ones and "/" percent-encoded.
std::string UriOfPath(const std::string& sPath);
