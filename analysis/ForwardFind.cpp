#include "analysis/ForwardFind.h"

#include "text/Text.h"

ForwardFind::ForwardFind(std::string_view sText, std::string_view sFind)
    : mText(sText), mFind(sFind)
{ }

int32_t ForwardFind::From(int32_t iStart)
{
    if (iStart < 1)
        iStart = 1;
    // Nothing lies between mFrom and mFound, so every start in that stretch gets mFound; when
    // the last search found nothing, no later start can find anything either.
    if (mFrom > 0 && iStart >= mFrom && (mFound == 0 || iStart <= mFound))
        return mFound;
    mFound = mFind.size() == 1 ? text::InChr(iStart, mText, mFind[0])
                               : text::InStr(iStart, mText, mFind);
    mFrom = iStart;
    return mFound;
}
