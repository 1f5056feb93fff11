#include "remote/RobotsRules.h"

#include "text/AsciiBytes.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

// The bytes of a path or pattern as they are compared (see RobotsRules.h).
std::string Normalised(std::string_view s)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string sOut;
    sOut.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        int hi = -1, lo = -1;
        if (b == '%' && i + 2 < s.size() && (hi = text::HexDigitValue(s[i + 1])) >= 0
            && (lo = text::HexDigitValue(s[i + 2])) >= 0) {
            const auto v = static_cast<unsigned char>(hi * 16 + lo);
            if (IsUnreserved(v)) {
                sOut += static_cast<char>(v);
            } else {
                sOut += '%';
                sOut += kHex[hi];
                sOut += kHex[lo];
            }
            i += 2;
        } else if (b < 0x21 || b >= 0x7f || b == '%') {
            // A "%" that begins no "%XX" is one itself: written "%25", so that what a decoded
            // byte after it spells is never read as an escape the next time ("%%61" is "%25a").
            sOut += '%';
            sOut += kHex[b >> 4];
            sOut += kHex[b & 15];
        } else {
            sOut += static_cast<char>(b);
        }
    }
    return sOut;
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && text::HoldsAtIgnoringCase(a, 0, b);
}

// The first place of sNeedle in sHay at or after nFrom, or npos. memmem, which does not slow
// down on patterns made to be slow.
size_t Find(std::string_view sHay, size_t nFrom, std::string_view sNeedle)
{
    const void* p
        = memmem(sHay.data() + nFrom, sHay.size() - nFrom, sNeedle.data(), sNeedle.size());
    return p ? static_cast<size_t>(static_cast<const char*>(p) - sHay.data())
             : std::string_view::npos;
}

// Whether the pattern matches the path: its parts between "*"s found one after the other, the
// first at the start, the last at the end when the pattern ends with "$". Taking each part's
// first place is never wrong: the parts after it only need room behind it.
bool Matches(std::string_view sPattern, std::string_view sPath)
{
    const bool bEnd = !sPattern.empty() && sPattern.back() == '$';
    if (bEnd)
        sPattern.remove_suffix(1);
    size_t nStar = sPattern.find('*');
    if (nStar == std::string_view::npos)
        return bEnd ? sPath == sPattern : sPath.starts_with(sPattern);
    if (!sPath.starts_with(sPattern.substr(0, nStar)))
        return false;
    size_t nAt = nStar;
    sPattern.remove_prefix(nStar + 1);
    while (true) {
        nStar = sPattern.find('*');
        const std::string_view sPart = sPattern.substr(0, nStar);
        if (nStar == std::string_view::npos) {
            if (bEnd)
                return sPath.size() - nAt >= sPart.size() && sPath.ends_with(sPart);
            return Find(sPath, nAt, sPart) != std::string_view::npos;
        }
        if (!sPart.empty()) {
            const size_t nFound = Find(sPath, nAt, sPart);
            if (nFound == std::string_view::npos)
                return false;
            nAt = nFound + sPart.size();
        }
        sPattern.remove_prefix(nStar + 1);
    }
}

} // namespace

RobotsRules::RobotsRules(std::vector<Rule> rules) : mRules(std::move(rules))
{
    for (Rule& r : mRules)
        r.sPattern = Normalised(r.sPattern);
    Sort();
}

void RobotsRules::Sort()
{
    // The longest first, an Allow before a Disallow as long: the first that matches counts.
    std::sort(mRules.begin(), mRules.end(), [](const Rule& a, const Rule& b) {
        if (a.sPattern.size() != b.sPattern.size())
            return a.sPattern.size() > b.sPattern.size();
        if (a.bAllow != b.bAllow)
            return a.bAllow;
        return a.sPattern < b.sPattern;
    });
    mRules.erase(std::unique(mRules.begin(), mRules.end()), mRules.end());
}

RobotsRules RobotsRules::Parse(std::string_view sText, std::string_view sToken)
{
    sText = sText.substr(0, std::min(sText.size(), kMaxBytes));
    if (sText.starts_with("\xEF\xBB\xBF"))
        sText.remove_prefix(3); // a byte order mark
    std::vector<Rule> mine, star;
    bool bAnyMine = false;
    bool bAgents = false; // the last line that counts named a user-agent
    bool bMine = false, bStar = false; // the group of the rules that come
    while (!sText.empty()) {
        const size_t nEnd = std::min(sText.find_first_of("\r\n"), sText.size());
        std::string_view sLine = sText.substr(0, nEnd);
        sText.remove_prefix(std::min(sText.size(), nEnd + 1));
        sLine = Trimmed(sLine.substr(0, sLine.find('#')));
        const size_t nColon = sLine.find(':');
        if (nColon == std::string_view::npos)
            continue;
        const std::string_view sKey = Trimmed(sLine.substr(0, nColon));
        const std::string_view sValue = Trimmed(sLine.substr(nColon + 1));
        if (EqualIgnoringCase(sKey, "user-agent")) {
            if (!bAgents)
                bMine = bStar = false; // a new group
            bAgents = true;
            // The product token: the letters, "-" and "_" it starts with.
            size_t nToken = 0;
            while (nToken < sValue.size()
                   && ((sValue[nToken] >= 'a' && sValue[nToken] <= 'z')
                       || (sValue[nToken] >= 'A' && sValue[nToken] <= 'Z') || sValue[nToken] == '-'
                       || sValue[nToken] == '_'))
                ++nToken;
            if (sValue.starts_with('*')) {
                bStar = true;
            } else if (nToken > 0 && EqualIgnoringCase(sValue.substr(0, nToken), sToken)) {
                bMine = true;
                bAnyMine = true;
            }
            continue;
        }
        const bool bAllow = EqualIgnoringCase(sKey, "allow");
        if (!bAllow && !EqualIgnoringCase(sKey, "disallow"))
            continue; // Sitemap and the like: no part of a group
        bAgents = false;
        if (sValue.empty())
            continue;
        if (bMine)
            mine.push_back({ bAllow, Normalised(sValue) });
        if (bStar)
            star.push_back({ bAllow, Normalised(sValue) });
    }
    RobotsRules rules;
    rules.mRules = std::move(bAnyMine ? mine : star);
    rules.Sort();
    return rules;
}

RobotsRules RobotsRules::DisallowAll()
{
    return RobotsRules({ { false, "/" } });
}

bool RobotsRules::Allows(std::string_view sPath) const
{
    if (mRules.empty())
        return true;
    const std::string sNormal = Normalised(sPath);
    if (sNormal == "/robots.txt")
        return true;
    for (const Rule& r : mRules)
        if (Matches(r.sPattern, sNormal))
            return r.bAllow;
    return true;
}

std::string RobotsRules::PathOf(std::string_view sUrl)
{
    const size_t nScheme = sUrl.find("://");
    const size_t nStart = nScheme == std::string_view::npos ? 0 : nScheme + 3;
    sUrl = sUrl.substr(0, sUrl.find('#'));
    const size_t nPath = sUrl.find_first_of("/?", nStart);
    if (nPath == std::string_view::npos)
        return "/";
    std::string sPath(sUrl.substr(nPath));
    if (sPath.front() == '?')
        sPath.insert(sPath.begin(), '/');
    return sPath;
}
