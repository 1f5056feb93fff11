/*
 * Turns text and paths from outside into HTML text and link targets. The text functions share one
 * escaping loop, and the cut variant shortens the raw text before it is escaped, so no character
 * reference is split. FileLink works on the path's text alone, without asking the file system, so
 * symbolic links are not resolved.
 */
#include "forms/HtmlText.h"

#include "forms/ShownText.h"
#include "forms/SummaryFacts.h"

#include <filesystem>

namespace {

// How the form writes the backslash of an escape.
constexpr std::string_view kBackslash = "\\";

} // namespace

void AppendHtmlText(std::string& sOut, std::string_view sText)
{
    for (size_t i = 0; i < sText.size();) {
        const auto c = static_cast<unsigned char>(sText[i]);
        if (c >= 0x80) {
            // Handles a whole sequence and returns the index after it, hence no ++i on this way
            // round the loop.
            i = AppendNonAscii(sOut, sText, i, kBackslash);
            continue;
        }
        switch (c) {
        case '&':
            sOut += "&amp;";
            break;
        case '<':
            sOut += "&lt;";
            break;
        case '>':
            sOut += "&gt;";
            break;
        case '"':
            sOut += "&quot;";
            break;
        case '\'':
            sOut += "&#39;";
            break;
        default:
            // Tabs and line breaks are among these, so a tab is shown as "\011".
            if (c < 0x20 || c == 0x7F)
                AppendOctalEscape(sOut, c, kBackslash);
            else
                sOut += char(c);
        }
        ++i;
    }
}

void AppendHtmlTextCut(std::string& sOut, std::string_view sText, size_t nMaxBytes)
{
    // The limit is on input bytes: five "&" with a limit of 5 are kept whole and take 25 bytes of
    // output.
    const std::string_view sShown = CutBeforeSequence(sText, nMaxBytes);
    AppendHtmlText(sOut, sShown);
    if (sShown.size() < sText.size())
        sOut += "…";
}

std::string FileLink(std::string_view sPath, const std::string& sReportFolder,
                     const std::string& sCurrentFolder)
{
    namespace fs = std::filesystem;
    fs::path path(sPath);
    if (!path.is_absolute())
        path = fs::path(sCurrentFolder) / path;
    path = path.lexically_normal();
    // Empty when no relative path can be formed, and then the absolute path is used. For "a
    // b.html" in "/w" and a report in "/w/out" it is "../a b.html", and the link
    // "./../a%20b.html".
    fs::path relative = path.lexically_relative(fs::path(sReportFolder).lexically_normal());
    const bool bRelative = !relative.empty() && !fs::path(sReportFolder).empty();
    const std::string sTarget = bRelative ? relative.string() : path.string();
    std::string sLink = bRelative ? "./" : "/";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // An absolute path's slashes at the start are the one "/" already there: "//" would name
    // a host.
    size_t i = bRelative ? 0 : sTarget.find_first_not_of('/');
    for (; i < sTarget.size(); ++i) {
        const auto c = static_cast<unsigned char>(sTarget[i]);
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (bPlain) {
            sLink += char(c);
        } else {
            sLink += '%';
            sLink += kHex[c >> 4];
            sLink += kHex[c & 15];
        }
    }
    return sLink;
}
