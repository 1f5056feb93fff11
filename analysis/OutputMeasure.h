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

// The number of decimal digits of n >= 0 (1 for a negative n). Asked for every count the scan
// raises, so without a loop: the bit length gives the digits or one more (1233 / 4096 is just
// above log10(2)), and one comparison with a power of ten tells which.
inline int64_t DecimalDigits(int64_t n)
{
    static constexpr uint64_t kPowers[] = { 1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull };
    if (n < 10)
        return 1; // most counts, and what the loop this replaces gave for a negative number
    const auto u = static_cast<uint64_t>(n);
    const auto nBits = static_cast<uint32_t>(64 - __builtin_clzll(u)); // 4 to 63
    const uint32_t nGuess = (nBits * 1233) >> 12; // the digits minus one, or one more than that
    return static_cast<int64_t>(nGuess) + 1 - (u < kPowers[nGuess] ? 1 : 0);
}
