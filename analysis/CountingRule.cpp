#include "analysis/CountingRule.h"

#include "list/cThesaurus.h"
#include "text/Text.h"

OccurrenceCounter::OccurrenceCounter(cThesaurus& list) : mList(list) { }

void OccurrenceCounter::Count(const std::string& sText)
{
    if (auto it = mStoragePos.find(sText); it != mStoragePos.end()) {
        // The entry Index would find. With Sorted false an index is a storage position; the
        // switch reorders nothing and is set back at once.
        const bool bSorted = mList.Sorted();
        mList.Sorted(false);
        // Tags are our own decimal counts; a tag without a number counts as 0.
        auto n = static_cast<int64_t>(text::LeadingNumber(mList.Tag(it->second)));
        mList.Tag(it->second, text::DecimalText(n + 1));
        mList.Sorted(bSorted);
        return;
    }
    const int32_t i = mList.Add(sText);
    if (i < 0)
        return;
    mList.Tag(i, "1");
    // A new entry always takes the last storage position.
    mStoragePos.emplace(sText, mList.Count() - 1);
}

void OccurrenceCounter::Clear()
{
    mList.Clear();
    mStoragePos.clear();
}
