/*
 * Finds the files a page refers to that do not exist. Each target text is first reduced to a
 * decoded local path or dropped, then joined to the page's folder or the site's root, and only
 * then looked up on disk. The path functions work on text alone; the disk is asked in
 * FindMissingReferences.
 */
#include "cli/LocalReferences.h"

#include <set>

namespace {

bool IsAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A scheme is a letter followed by letters, digits, "+", "-" or "." up to a ":".
bool HasScheme(std::string_view s)
{
    if (s.empty() || !IsAlpha(s[0]))
        return false;
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ':')
            return true;
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return false;
}

// Gives -1 for anything but a hex digit, which the decoder uses to leave a "%" alone.
int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> LocalPathOf(std::string_view sTarget)
{
    // White space around a URL counts for nothing in a browser either.
    while (!sTarget.empty() && IsAsciiSpace(sTarget.front()))
        sTarget.remove_prefix(1);
    while (!sTarget.empty() && IsAsciiSpace(sTarget.back()))
        sTarget.remove_suffix(1);
    // A style block's url("...") comes with its quotes; they are not part of the path.
    if (sTarget.size() >= 2 && (sTarget.front() == '"' || sTarget.front() == '\'')
        && sTarget.back() == sTarget.front())
        sTarget = sTarget.substr(1, sTarget.size() - 2);
    if (HasScheme(sTarget) || sTarget.starts_with("//") || sTarget.starts_with("#"))
        return std::nullopt;
    // Cut before decoding, so that a "?" or "#" written as %3F or %23 stays part of the file name.
    sTarget = sTarget.substr(0, sTarget.find_first_of("?#"));
    if (sTarget.empty())
        return std::nullopt;
    std::string sPath;
    sPath.reserve(sTarget.size());
    for (size_t i = 0; i < sTarget.size(); ++i) {
        int hi, lo;
        // The bound keeps both digits inside the text: in "%4" the test 0 + 2 < 2 fails and the
        // "%" is copied. A decoded byte is not looked at again, so "%2541" gives "%41".
        if (sTarget[i] == '%' && i + 2 < sTarget.size() && (hi = HexValue(sTarget[i + 1])) >= 0
            && (lo = HexValue(sTarget[i + 2])) >= 0) {
            sPath.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            sPath.push_back(sTarget[i]); // a "%" without two hex digits stands for itself
        }
    }
    return sPath;
}

std::string ResolveLocalPath(const std::string& sLocal, const std::string& sPageFolder,
                             const std::string& sRoot)
{
    // The "/" is dropped only when the root ends in one, so "site" and "site/" both give
    // "site/css/a.css". ".." is left in the path for the system to resolve.
    if (sLocal.starts_with('/'))
        return sRoot.ends_with('/') ? sRoot + sLocal.substr(1) : sRoot + sLocal;
    if (sPageFolder.empty())
        return sLocal;
    return sPageFolder.ends_with('/') ? sPageFolder + sLocal : sPageFolder + "/" + sLocal;
}

std::string PageFolderOf(const std::string& sPage)
{
    const size_t slash = sPage.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For "/p.html" the plain cut would give "", which means the current folder.
    return slash == 0 ? "/" : sPage.substr(0, slash);
}

// Adds to missing without clearing it, so one list can gather several pages.
void FindMissingReferences(platform::PathQuestions& disk, const Findings& findings,
                           const std::string& sRoot, std::vector<MissingReference>& missing)
{
    const std::string sFolder = PageFolderOf(findings.sFile);
    // Holds views into the texts of findings, which must stay unchanged during the call. Texts are
    // compared as written: "a.html" and "a.html#x" are two entries.
    std::set<std::string_view> checked;
    auto check = [&](const std::string& sTarget) {
        if (!checked.insert(sTarget).second)
            return;
        const std::optional<std::string> sLocal = LocalPathOf(sTarget);
        if (!sLocal)
            return;
        std::string sPath = ResolveLocalPath(*sLocal, sFolder, sRoot);
        // A decoded NUL can name no file; the system call would see a shorter path.
        const bool bExists = sPath.find('\0') == std::string::npos
            && disk.KindOf(sPath) != platform::FileKind::Missing;
        // A folder counts as existing too. The path is moved only here, after its last use.
        if (!bExists)
            missing.push_back({ sTarget, std::move(sPath), findings.sFile });
    };
    // This order decides the order of the results, and a text found in two lists is reported at
    // its first place.
    for (const auto* list : { &findings.links, &findings.images, &findings.css })
        for (const CountedTarget& t : *list)
            check(t.sTarget);
    for (const ScriptEntry& e : findings.scripts)
        if (e.kind == ScriptEntry::Kind::Source)
            check(e.sText);
}
