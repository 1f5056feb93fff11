/*
 * Maps page paths to the URI objects of a SARIF report. The constructor turns the check's roots
 * into distinct absolute prefixes with ids, BaseIds publishes them, and LocationOf names a page
 * relative to one of them. Roots and pages go through the same normalisation, without which the
 * prefix comparison would miss.
 */
#include "forms/SarifLocations.h"

#include <algorithm>

// Works on the text alone and does not ask the file system, so symbolic links stay unresolved.
// With "/srv/www" as current folder, "../a/./b.html" gives "/srv/a/b.html".
std::string NormalisedAbsolute(const std::string& sPath, const std::string& sCurrentFolder)
{
    const std::string sWhole = sPath.starts_with('/') ? sPath : sCurrentFolder + "/" + sPath;
    std::vector<std::string_view> segments;
    const std::string_view s = sWhole;
    size_t i = 0;
    while (i <= s.size()) {
        size_t nEnd = s.find('/', i);
        if (nEnd == std::string_view::npos)
            nEnd = s.size();
        const std::string_view segment = s.substr(i, nEnd - i);
        if (segment == "..") {
            // A ".." at the top has nothing to remove and is dropped.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        i = nEnd + 1;
    }
    std::string out;
    for (std::string_view segment : segments) {
        out += '/';
        out += segment;
    }
    // No segments left means the top folder itself.
    return out.empty() ? "/" : out;
}

std::string UriOfPath(const std::string& sPath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : sPath) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-'
            || b == '.' || b == '_' || b == '~' || b == '/') {
            out += c;
        } else {
            // Each other byte is escaped singly, so a space becomes "%20" and "ä" in UTF-8
            // "%C3%A4".
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

SarifLocations::SarifLocations(const std::vector<std::string>& roots,
                               const std::string& sCurrentFolder)
    : mCurrentFolder(sCurrentFolder)
{
    for (const std::string& sRoot : roots) {
        std::string sPrefix = NormalisedAbsolute(sRoot, sCurrentFolder);
        // The closing slash keeps "/site" from holding "/site2/a.html"; the top folder already has
        // it.
        if (!sPrefix.ends_with('/'))
            sPrefix += '/';
        const bool bSeen = std::any_of(mRoots.begin(), mRoots.end(),
                                       [&](const Root& root) { return root.sPrefix == sPrefix; });
        if (bSeen)
            continue;
        // Repeated roots were skipped before, so the ids run without gaps: "ROOT", "ROOT2",
        // "ROOT3".
        const std::string sId
            = mRoots.empty() ? "ROOT" : "ROOT" + std::to_string(mRoots.size() + 1);
        mRoots.push_back({ sId, std::move(sPrefix) });
    }
}

nlohmann::ordered_json SarifLocations::BaseIds() const
{
    nlohmann::ordered_json ids = nlohmann::ordered_json::object();
    for (const Root& root : mRoots)
        ids[root.sId] = { { "uri", "file://" + UriOfPath(root.sPrefix) } };
    return ids;
}

nlohmann::ordered_json SarifLocations::LocationOf(const std::string& sPage) const
{
    if (!mRoots.empty()) {
        const std::string sAbsolute = NormalisedAbsolute(sPage, mCurrentFolder);
        // The innermost root that holds the page: roots may lie inside each other.
        const Root* best = nullptr;
        for (const Root& root : mRoots)
            if (sAbsolute.starts_with(root.sPrefix)
                && (!best || root.sPrefix.size() > best->sPrefix.size()))
                best = &root;
        // The prefix ends in a slash, so the rest starts without one, as a relative URI.
        if (best)
            return { { "uri", UriOfPath(sAbsolute.substr(best->sPrefix.size())) },
                     { "uriBaseId", best->sId } };
    }
    // Without a root that holds it, the page keeps its path as given, less a leading "./", and
    // names no base.
    std::string s = sPage;
    if (s.starts_with("./"))
        s.erase(0, 2);
    return { { "uri", UriOfPath(s) } };
}
