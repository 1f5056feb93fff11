#include "cli/PageIds.h"

#include "cli/PageReferences.h"

#include <algorithm>

namespace {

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
    PageFacts facts;
    ReadPageFacts(s, false, facts);
    return std::move(facts.ids);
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
