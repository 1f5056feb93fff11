/*
 * Reads the ids of a page with the reader of the site check, and looks fragments up in such a list
 * by binary search, which holds only while the list is sorted by bytes.
 */
#include "check/PageIds.h"

#include "check/DecodedFragment.h"
#include "check/PageReferences.h"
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
    // Reached only when no id matches as written: "caf%C3%A9" then finds the id whose bytes are
    // "caf\xc3\xa9", while an escape that cannot be decoded finds nothing.
    const std::optional<std::string> sDecoded = DecodedFragment(sFragment);
    return sDecoded && has(*sDecoded);
}

bool FragmentIsChecked(std::string_view sFragment)
{
    return !sFragment.empty() && !text::EqualsIgnoringCase(sFragment, "top")
        && sFragment.find(":~:") == std::string_view::npos;
}
