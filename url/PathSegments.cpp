#include "url/PathSegments.h"

#include "text/AsciiBytes.h"

namespace url {

namespace {

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool IsSingleDotSegment(std::string_view s)
{
    return s == "." || (s.size() == 3 && text::HoldsAtIgnoringCase(s, 0, "%2e"));
}

bool IsDoubleDotSegment(std::string_view s)
{
    switch (s.size()) {
    case 2:
        return s == "..";
    case 4:
        return (s[0] == '.' && text::HoldsAtIgnoringCase(s, 1, "%2e"))
            || (text::HoldsAtIgnoringCase(s, 0, "%2e") && s[3] == '.');
    case 6:
        return text::HoldsAtIgnoringCase(s, 0, "%2e%2e");
    default:
        return false;
    }
}

bool IsWindowsDriveLetter(std::string_view s)
{
    return s.size() == 2 && IsAsciiAlpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool IsNormalizedWindowsDriveLetter(std::string_view s)
{
    return s.size() == 2 && IsAsciiAlpha(s[0]) && s[1] == ':';
}

bool StartsWithWindowsDriveLetter(std::string_view s)
{
    if (s.size() < 2 || !IsWindowsDriveLetter(s.substr(0, 2)))
        return false;
    if (s.size() == 2)
        return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

void AppendPathSegment(UrlParts& url, std::string_view sSegment)
{
    url.sPath += '/';
    url.sPath += sSegment;
    ++url.nPathSegments;
}

std::string_view FirstPathSegment(const UrlParts& url)
{
    if (url.nPathSegments == 0)
        return {};
    const std::string_view s = std::string_view(url.sPath).substr(1);
    return s.substr(0, s.find('/'));
}

void ShortenPath(UrlParts& url)
{
    if (url.nPathSegments == 0)
        return;
    // With one segment the path is "/" and that segment: a drive letter is three bytes.
    if (url.sScheme == "file" && url.nPathSegments == 1 && url.sPath.size() == 3
        && IsNormalizedWindowsDriveLetter(std::string_view(url.sPath).substr(1)))
        return;
    url.sPath.resize(url.sPath.rfind('/'));
    --url.nPathSegments;
}

} // namespace url
