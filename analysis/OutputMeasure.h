#pragma once
// What a page's output takes, in the layout of the writer that will write it: the page scan
// charges each text it finds to the page's ReportBudget in these terms, so that the limit holds
// for the bytes really written, counts and their widths included, in every output form.

#include "analysis/Findings.h"

#include <cstdint>
#include <string_view>

// What the output of one counted list (links, images or style sheets) depends on.
struct ListSize
{
    int64_t nEntries = 0;
    int64_t nEntryBytes = 0; // the sum of EntryBytes over the entries' texts
    int64_t nMaxCount = 0; // the largest count
    int64_t nCountDigits = 0; // the digits of all counts together
};

class OutputMeasure
{
public:
    virtual ~OutputMeasure() = default;

    // The page's output with every list empty and no script entry (findings' lists are
    // ignored).
    virtual int64_t FixedBytes(const Findings& findings) const = 0;
    // What an entry of a counted list takes for its text, apart from its count.
    virtual int64_t EntryBytes(std::string_view sText) const = 0;
    // What a counted list adds to the output beyond the empty list.
    virtual int64_t ListBytes(const ListSize& list) const = 0;
    // The whole output of the page, exactly.
    virtual int64_t PageBytes(const Findings& findings) const = 0;
};

// The number of decimal digits of n >= 0.
inline int64_t DecimalDigits(int64_t n)
{
    int64_t nDigits = 1;
    for (; n >= 10; n /= 10)
        ++nDigits;
    return nDigits;
}
