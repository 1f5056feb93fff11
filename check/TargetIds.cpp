/*
 * Packs a page's sorted ids into one text with start offsets, and looks fragments up there or in a
 * plain sorted vector. Both lookups share one template and differ only in the search passed in.
 * Nothing here sorts: ids out of byte order would make the binary searches miss some.
 */
#include "check/TargetIds.h"

#include "check/DecodedFragment.h"
#include "text/Text.h"

namespace {

// The fragment as it is looked for: without a text directive; nothing when it names the top.
std::optional<std::string> FragmentSought(std::string sFragment)
{
    // "id:~:text=a" becomes "id"; a bare ":~:text=a" becomes empty and so counts as the top.
    if (const size_t directive = sFragment.find(":~:"); directive != std::string::npos)
        sFragment.resize(directive);
    if (sFragment.empty() || text::EqualsIgnoringCase(sFragment, "top"))
        return std::nullopt;
    return sFragment;
}

// FragmentIn for any ids that has(id) tells.
template<typename Has> bool FragmentAmong(std::string sFragment, const Has& has)
{
    const std::optional<std::string> sSought = FragmentSought(std::move(sFragment));
    if (!sSought || has(*sSought))
        return true;
    const std::optional<std::string> sDecoded = DecodedFragment(*sSought);
    return sDecoded && has(*sDecoded);
}

} // namespace

TargetIds IdsOf(const PageFacts& facts)
{
    TargetIds page;
    page.bReadable = true;
    size_t nBytes = 0;
    for (const std::string& s : facts.ids)
        nBytes += s.size() + 1;
    // This bound keeps the offsets cast below from truncating; past it the page is still readable,
    // but only top fragments match.
    if (nBytes <= UINT32_MAX) {
        page.sIds.reserve(nBytes);
        for (const std::string& s : facts.ids) {
            if (s.find('\0') != std::string::npos)
                continue;
            // Taken before the append: ids "a" and "bc" start at 0 and 2.
            page.starts.push_back(static_cast<uint32_t>(page.sIds.size()));
            page.sIds += s;
            page.sIds += '\0';
        }
    }
    page.sRefresh = facts.sRefresh;
    return page;
}

bool FragmentIn(const TargetIds& page, std::string sFragment)
{
    return FragmentAmong(std::move(sFragment),
                         [&page](const std::string& s) { return page.Has(s); });
}

bool FragmentIn(const std::vector<std::string>& ids, std::string sFragment)
{
    return FragmentAmong(std::move(sFragment), [&ids](const std::string& s) {
        return std::binary_search(ids.begin(), ids.end(), s);
    });
}
