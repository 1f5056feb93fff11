#pragma once
// The ids of a page that references point into ("page.html#id"), and whether a fragment names
// one of them as a browser looks for it.

#include "check/PageReferences.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A page's ids in one text, sorted, each ended by a NUL: a few allocations per page, and its
// size is what it costs. An id holding a NUL is left out: it could not be told from two, and no
// fragment can match it, as a fragment is looked for as a text.
struct TargetIds
{
    bool bReadable = false; // false: the page could not be read, nothing is known of its ids
    std::string sIds;
    std::vector<uint32_t> starts;
    std::optional<std::string> sRefresh; // the URL of its meta refresh

    bool Has(std::string_view s) const
    {
        auto it = std::lower_bound(starts.begin(), starts.end(), s,
                                   [this](uint32_t n, std::string_view t) { return Id(n) < t; });
        return it != starts.end() && Id(*it) == s;
    }
    std::string_view Id(uint32_t n) const { return std::string_view(sIds.data() + n); }
};

// The ids and refresh of a page read (facts.ids sorted): readable. No ids are kept when they
// come to more than 4 GiB.
TargetIds IdsOf(const PageFacts& facts);

// Whether a fragment names an element of a page with these ids: as written, then
// percent-decoded as UTF-8 (the order in which a browser looks for the element). "top" and an
// empty fragment name the page's top; a text fragment (":~:") is not looked for.
bool FragmentIn(const TargetIds& page, std::string sFragment);
// The same for the sorted ids of a page just read.
bool FragmentIn(const std::vector<std::string>& ids, std::string sFragment);
