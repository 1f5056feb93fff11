/*
 * Compares the page's bytes with the target first, and only on a mismatch looks for the closing
 * quote, remembering the last search.
 */
#include "check/ReferenceExtent.h"

std::optional<size_t> ReferenceExtents::EndOf(const PageReference& ref)
{
    const size_t nBegin = ref.nOffset;
    if (nBegin > mPage.size())
        return std::nullopt;
    if (mPage.substr(nBegin, ref.sTarget.size()) == ref.sTarget)
        return nBegin + ref.sTarget.size();
    if (nBegin == 0)
        return std::nullopt;
    // An empty mLastEnd is an answer too: no closing quote follows, so the page is not searched
    // again.
    if (mLastBegin == nBegin)
        return mLastEnd;
    const char cQuote = mPage[nBegin - 1];
    if (cQuote != '"' && cQuote != '\'')
        return std::nullopt;
    const size_t nEnd = mPage.find(cQuote, nBegin);
    mLastBegin = nBegin;
    mLastEnd = nEnd == std::string_view::npos ? std::nullopt : std::optional<size_t>(nEnd);
    return mLastEnd;
}
