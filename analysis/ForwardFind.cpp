#include "analysis/ForwardFind.h"

#include "analysis/CaseFind.h"
#include "text/NearByte.h"
#include "text/Text.h"

#include <algorithm>

ForwardFind::ForwardFind(std::string_view sText, std::string_view sFind, bool bAnyCase)
    : mText(sText), mFind(sFind), mAnyCase(bAnyCase)
{ }

int32_t ForwardFind::Search(int32_t iStart, int32_t iLastStart) const
{
    // Only occurrences that begin at iLastStart or before: the text is cut after the last
    // character such an occurrence can reach.
    std::string_view sText = mText;
    const int64_t nReach
        = static_cast<int64_t>(iLastStart) - 1 + static_cast<int64_t>(mFind.size());
    if (nReach < static_cast<int64_t>(sText.size()))
        sText = sText.substr(0, static_cast<size_t>(std::max<int64_t>(nReach, 0)));
    if (mAnyCase)
        return FindCase(sText, iStart, mFind);
    if (mFind.size() == 1) {
        // A brace or a parenthesis: mostly a few dozen bytes on.
        const size_t nFrom = iStart < 1 ? 0 : static_cast<size_t>(iStart) - 1;
        if (nFrom >= sText.size())
            return 0;
        const char* hit
            = text::FindByteNear(sText.data() + nFrom, sText.data() + sText.size(), mFind[0]);
        return hit ? static_cast<int32_t>(hit - sText.data()) + 1 : 0;
    }
    return text::InStr(iStart, sText, mFind);
}

// A limited search after one that found nothing looks on past its last start, further after
// each such search in a row: many small blocks before a far occurrence, or before none, then
// cost one pass and one quick answer each instead of a search each. What it sees beyond the last
// start is remembered like the rest, so no character is searched twice and the answers stay those
// of a search that stops at the last start.
int32_t ForwardFind::Reach(int32_t iLastStart) const
{
    constexpr int32_t kFirstLookAhead = 256;
    if (mMisses == 0)
        return iLastStart;
    const int64_t nReach = static_cast<int64_t>(iLastStart)
        + (static_cast<int64_t>(kFirstLookAhead) << (mMisses - 1));
    return static_cast<int32_t>(std::min<int64_t>(nReach, INT32_MAX));
}

int32_t ForwardFind::Answer(int32_t iLastStart)
{
    if (mFound != 0 && mFound <= iLastStart) {
        mMisses = 0;
        return mFound;
    }
    if (iLastStart != INT32_MAX && mMisses < 24)
        ++mMisses;
    return 0;
}

int32_t ForwardFind::From(int32_t iStart, int32_t iLastStart)
{
    if (iStart < 1)
        iStart = 1;
    if (iLastStart < iStart)
        return 0;
    if (mFrom > 0 && iStart >= mFrom) {
        // Nothing begins between mFrom and mFound, so every start in that stretch gets mFound.
        if (mFound != 0 && iStart <= mFound) {
            if (mFound > iLastStart)
                return Answer(iLastStart);
            mMisses = 0;
            return mFound;
        }
        // Nothing begins from mFrom to mSearchedTo: only the rest up to iLastStart is new.
        if (mFound == 0 && iStart - 1 <= mSearchedTo) {
            if (iLastStart <= mSearchedTo)
                return 0;
            const int32_t nReach = Reach(iLastStart);
            mFound = Search(mSearchedTo + 1, nReach);
            mSearchedTo = nReach;
            return Answer(iLastStart);
        }
    }
    const int32_t nReach = Reach(iLastStart);
    mFrom = iStart;
    mFound = Search(iStart, nReach);
    mSearchedTo = nReach;
    return Answer(iLastStart);
}
