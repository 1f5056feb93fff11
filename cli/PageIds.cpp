/*
 * Reads the ids a page holds and tells whether a link's fragment names one, first as written, then
 * percent-decoded; ids must be sorted bytewise, as the lookup is a binary search.
 */
#include "cli/PageIds.h"

#include "cli/PageReferences.h"
#include "text/AsciiBytes.h"
#include "text/Text.h"

#include <algorithm>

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
        // Both digits must lie inside the view: "%41" gives 4 * 16 + 1 = 65, 'A', while the % of
        // "a%4" is copied as it stands.
        if (sFragment[i] == '%' && i + 2 < sFragment.size()
            && (hi = text::HexDigitValue(sFragment[i + 1])) >= 0
            && (lo = text::HexDigitValue(sFragment[i + 2])) >= 0) {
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
    // Browsers take an empty fragment or "top" to the page's start without an id, and ":~:" opens
    // a directive.
    return !sFragment.empty() && !text::EqualsIgnoringCase(sFragment, "top")
        && sFragment.find(":~:") == std::string_view::npos;
}
