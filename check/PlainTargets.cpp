#include "check/PlainTargets.h"

namespace {

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSlash(char c)
{
    return c == '/' || c == '\\';
}

// Whether s begins with two slashes ("//", "\\", "/\", "\/"): a URL with a host of its own.
bool StartsWithHost(std::string_view s)
{
    return s.size() >= 2 && IsSlash(s[0]) && IsSlash(s[1]);
}

// Whether a byte stands in a URL path as it is, for the URL parser and for a file name alike:
// letters, digits and "-._~!$&'()*+,;=@/". A relative path of these alone is resolved without
// the parser, to the same path.
bool IsPlainPathByte(char c)
{
    if (IsAlpha(c) || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '@':
    case '/':
        return true;
    default:
        return false;
    }
}

// Whether the bytes of s from i on, up to the first of sEnd or the end, are all in no
// percent-encode set of their part (bQuery: the special query's, else the path's) and no
// "\"; that end's position in nEnd.
bool KeptAsWritten(std::string_view s, size_t i, bool bQuery, size_t& nEnd)
{
    for (; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (s[i] == '#' || (!bQuery && s[i] == '?'))
            break;
        if (b <= 0x20 || b >= 0x7F || s[i] == '"' || s[i] == '<' || s[i] == '>' || s[i] == '\\')
            return false;
        if (bQuery ? s[i] == '\'' : (s[i] == '`' || s[i] == '{' || s[i] == '}' || s[i] == '^'))
            return false;
    }
    nEnd = i;
    return true;
}

// Whether s is an IPv4 address as the parser writes one: four numbers of 0 to 255 in decimal,
// without leading zeros, between dots.
bool IsDottedDecimal(std::string_view s)
{
    int nParts = 0;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = i;
        unsigned nValue = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j - i < 3)
            nValue = nValue * 10 + static_cast<unsigned>(s[j++] - '0');
        if (j == i || nValue > 255 || (s[i] == '0' && j - i > 1) || ++nParts > 4)
            return false;
        if (j == s.size())
            return nParts == 4;
        if (s[j] != '.')
            return false;
        i = j + 1;
    }
    return false;
}

} // namespace

size_t PlainPathLength(std::string_view s)
{
    if (StartsWithHost(s))
        return std::string_view::npos;
    size_t i = 0;
    while (i < s.size() && IsPlainPathByte(s[i]))
        ++i;
    if (i < s.size() && s[i] != '?' && s[i] != '#')
        return std::string_view::npos;
    for (size_t j = i; j < s.size(); ++j)
        if (static_cast<unsigned char>(s[j]) <= 0x20)
            return std::string_view::npos;
    return i;
}

bool IsSerializedHttpUrl(std::string_view s)
{
    const bool bHttps = s.starts_with("https://");
    if (!bHttps && !s.starts_with("http://"))
        return false;
    size_t i = bHttps ? 8 : 7;
    const size_t nHost = i;
    char cLabelStart = 0; // the first byte of the last label
    bool bLabelStart = true;
    for (; i < s.size() && s[i] != '/' && s[i] != ':'; ++i) {
        const char c = s[i];
        if (c == '.') {
            if (bLabelStart)
                return false; // an empty label
            bLabelStart = true;
            continue;
        }
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
        if (bLabelStart)
            cLabelStart = c;
        bLabelStart = false;
    }
    // The last label begins with a letter, so the host is no number, or it is an IPv4 address
    // as the parser writes one; no label is empty.
    const std::string_view sHost = s.substr(nHost, i - nHost);
    if (i == nHost || bLabelStart
        || (!(cLabelStart >= 'a' && cLabelStart <= 'z') && !IsDottedDecimal(sHost))
        || sHost.find("xn--") != std::string_view::npos)
        return false;
    if (i < s.size() && s[i] == ':') {
        const size_t nPort = ++i;
        unsigned nValue = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && i - nPort < 5; ++i)
            nValue = nValue * 10 + static_cast<unsigned>(s[i] - '0');
        if (i == nPort || s[nPort] == '0' || nValue > 65535 || nValue == (bHttps ? 443u : 80u))
            return false;
    }
    if (i >= s.size() || s[i] != '/')
        return false;
    size_t nPathEnd = 0;
    if (!KeptAsWritten(s, i, false, nPathEnd))
        return false;
    // No dot segment, in any spelling: no segment begins with "." or holds "%2e".
    for (size_t j = i; j < nPathEnd; ++j) {
        if (s[j] == '/' && j + 1 < nPathEnd && s[j + 1] == '.')
            return false;
        if (s[j] == '%' && j + 2 < nPathEnd && s[j + 1] == '2'
            && (s[j + 2] == 'e' || s[j + 2] == 'E'))
            return false;
    }
    size_t nQueryEnd = nPathEnd;
    if (nPathEnd < s.size() && s[nPathEnd] == '?'
        && !KeptAsWritten(s, nPathEnd + 1, true, nQueryEnd))
        return false;
    for (size_t j = nQueryEnd; j < s.size(); ++j)
        if (static_cast<unsigned char>(s[j]) <= 0x20)
            return false;
    return true;
}

bool HasDotSegment(std::string_view sPath)
{
    size_t nStart = 0;
    for (;;) {
        const size_t slash = sPath.find('/', nStart);
        const std::string_view sSegment = sPath.substr(
            nStart, slash == std::string_view::npos ? std::string_view::npos : slash - nStart);
        if (sSegment == "." || sSegment == "..")
            return true;
        if (slash == std::string_view::npos)
            return false;
        nStart = slash + 1;
    }
}
