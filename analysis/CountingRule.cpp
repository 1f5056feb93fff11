#include "analysis/CountingRule.h"

#include "list/cThesaurus.h"
#include "text/Text.h"

OccurrenceCounter::OccurrenceCounter(cThesaurus& list) : mList(list) { }

void OccurrenceCounter::Count(std::string_view sText)
{
    if (auto it = mSeen.find(sText); it != mSeen.end()) {
        // The entry Index would find. With Sorted false an index is a storage position; the
        // switch reorders nothing and is set back at once. The tag is the count we wrote last.
        Seen& seen = it->second;
        ++seen.nCount;
        const bool bSorted = mList.Sorted();
        mList.Sorted(false);
        mList.Tag(seen.nStoragePos, text::DecimalText(seen.nCount));
        mList.Sorted(bSorted);
        return;
    }
    std::string sNew(sText);
    const int32_t i = mList.Add(sNew);
    if (i < 0)
        return;
    mList.Tag(i, "1");
    // A new entry always takes the last storage position.
    mSeen.emplace(std::move(sNew), Seen { mList.Count() - 1, 1 });
}

void OccurrenceCounter::Clear()
{
    mList.Clear();
    mSeen.clear();
}
