#include "cli/PageIds.h"

#include <algorithm>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Where the raw text of a SCRIPT or STYLE element that begins at i ends: at its closing tag.
size_t EndOfRawText(std::string_view s, size_t i, std::string_view sName)
{
    while ((i = s.find("</", i)) != std::string_view::npos) {
        if (EqualsNoCase(s.substr(i + 2, sName.size()), sName)) {
            const size_t after = i + 2 + sName.size();
            if (after >= s.size() || IsSpace(s[after]) || s[after] == '>' || s[after] == '/')
                return i;
        }
        i += 2;
    }
    return s.size();
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::vector<std::string> IdsOfPage(std::string_view s)
{
    std::vector<std::string> ids;
    size_t i = 0;
    const size_t n = s.size();
    while ((i = s.find('<', i)) != std::string_view::npos) {
        ++i;
        if (s.substr(i, 3) == "!--") {
            const size_t end = s.find("-->", i + 3);
            i = end == std::string_view::npos ? n : end + 3;
            continue;
        }
        if (i < n && (s[i] == '!' || s[i] == '?' || s[i] == '/')) {
            const size_t end = s.find('>', i);
            i = end == std::string_view::npos ? n : end + 1;
            continue;
        }
        const size_t nameStart = i;
        while (i < n && !IsSpace(s[i]) && s[i] != '>' && s[i] != '/')
            ++i;
        const std::string_view sTag = s.substr(nameStart, i - nameStart);
        if (sTag.empty())
            continue;
        const bool bAnchor = EqualsNoCase(sTag, "a");
        // A tag that the page ends in is no tag: its ids count only once it closes.
        const size_t nBefore = ids.size();
        // Attributes up to the end of the tag.
        while (i < n && s[i] != '>') {
            if (IsSpace(s[i]) || s[i] == '/') {
                ++i;
                continue;
            }
            const size_t attrStart = i;
            while (i < n && !IsSpace(s[i]) && s[i] != '>' && s[i] != '/' && s[i] != '=')
                ++i;
            const std::string_view sAttr = s.substr(attrStart, i - attrStart);
            if (i == attrStart) // a stray "=" where a name should be
                ++i;
            while (i < n && IsSpace(s[i]))
                ++i;
            if (i >= n || s[i] != '=')
                continue;
            ++i;
            while (i < n && IsSpace(s[i]))
                ++i;
            std::string_view sValue;
            if (i < n && (s[i] == '"' || s[i] == '\'')) {
                const size_t end = s.find(s[i], i + 1);
                const size_t stop = end == std::string_view::npos ? n : end;
                sValue = s.substr(i + 1, stop - i - 1);
                i = stop == n ? n : stop + 1;
            } else {
                const size_t valueStart = i;
                while (i < n && !IsSpace(s[i]) && s[i] != '>')
                    ++i;
                sValue = s.substr(valueStart, i - valueStart);
            }
            if (EqualsNoCase(sAttr, "id") || (bAnchor && EqualsNoCase(sAttr, "name")))
                ids.emplace_back(sValue);
        }
        if (i >= n) {
            ids.resize(nBefore);
            break;
        }
        ++i;
        if (EqualsNoCase(sTag, "script") || EqualsNoCase(sTag, "style"))
            i = EndOfRawText(s, i, sTag);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

bool FragmentFound(const std::vector<std::string>& ids, std::string_view sFragment)
{
    auto has = [&](std::string_view s) {
        return std::binary_search(ids.begin(), ids.end(), s,
                                  [](std::string_view a, std::string_view b) { return a < b; });
    };
    if (has(sFragment))
        return true;
    if (sFragment.find('%') == std::string_view::npos)
        return false;
    std::string sDecoded;
    for (size_t i = 0; i < sFragment.size(); ++i) {
        int hi, lo;
        if (sFragment[i] == '%' && i + 2 < sFragment.size()
            && (hi = HexValue(sFragment[i + 1])) >= 0 && (lo = HexValue(sFragment[i + 2])) >= 0) {
            sDecoded.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            sDecoded.push_back(sFragment[i]);
        }
    }
    return has(sDecoded);
}

bool FragmentIsChecked(std::string_view sFragment)
{
    return !sFragment.empty() && !EqualsNoCase(sFragment, "top")
        && sFragment.find(":~:") == std::string_view::npos;
}
