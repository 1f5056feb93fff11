#include "analysis/CountingRule.h"

#include "list/cThesaurus.h"
#include "text/Text.h"

void CountOccurrence(cThesaurus& list, const std::string& sText)
{
    int32_t i = list.Index(sText);
    if (i >= 0) {
        // Tags are our own decimal counts; a tag without a number counts as 0.
        auto n = static_cast<int64_t>(text::LeadingNumber(list.Tag(i)));
        list.Tag(i, text::DecimalText(n + 1));
    } else {
        i = list.Add(sText);
        list.Tag(i, "1");
    }
}
