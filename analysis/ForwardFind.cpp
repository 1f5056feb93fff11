#include "analysis/ForwardFind.h"

#include "analysis/CaseFind.h"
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
    if (mFind.size() == 1)
        return text::InChr(iStart, sText, mFind[0]);
    return text::InStr(iStart, sText, mFind);
}

int32_t ForwardFind::From(int32_t iStart, int32_t iLastStart)
{
    if (iStart < 1)
        iStart = 1;
    if (iLastStart < iStart)
        return 0;
    if (mFrom > 0 && iStart >= mFrom) {
        // Nothing begins between mFrom and mFound, so every start in that stretch gets mFound.
        if (mFound != 0 && iStart <= mFound)
            return mFound <= iLastStart ? mFound : 0;
        // Nothing begins from mFrom to mSearchedTo: only the rest up to iLastStart is new.
        if (mFound == 0 && iStart - 1 <= mSearchedTo) {
            if (iLastStart <= mSearchedTo)
                return 0;
            mFound = Search(mSearchedTo + 1, iLastStart);
            mSearchedTo = iLastStart;
            return mFound;
        }
    }
    mFrom = iStart;
    mFound = Search(iStart, iLastStart);
    mSearchedTo = iLastStart;
    return mFound;
}
