#include "analysis/ForwardFind.h"
#include "analysis/TagSearch.h"

#include "analysis/CaseFind.h"
#include "text/Text.h"

#include <cstring>

ForwardFind::ForwardFind(std::string_view sText, std::string_view sFind, bool bAnyCase)
    : mText(sText), mFind(sFind), mAnyCase(bAnyCase)
{ }

int32_t ForwardFind::From(int32_t iStart)
{
    if (iStart < 1)
        iStart = 1;
    // Nothing lies between mFrom and mFound, so every start in that stretch gets mFound; when
    // the last search found nothing, no later start can find anything either.
    if (mFrom > 0 && iStart >= mFrom && (mFound == 0 || iStart <= mFound))
        return mFound;
    if (mAnyCase)
        mFound = FindCase(mText, iStart, mFind);
    else if (mFind.size() == 1)
        mFound = FindChar(mText, iStart, mFind[0]);
    else
        mFound = text::InStr(iStart, mText, mFind);
    mFrom = iStart;
    return mFound;
}
