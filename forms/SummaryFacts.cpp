#include "forms/SummaryFacts.h"

#include "inventory/InventoryRuns.h"
#include "text/Utf8.h"

#include <algorithm>
#include <bit>

namespace {

// The heap's order: the least named on top, of equal counts the later.
bool Before(const SummaryFacts::Top& a, const SummaryFacts::Top& b)
{
    if (a.nCount != b.nCount)
        return a.nCount > b.nCount;
    return a.nOrder < b.nOrder;
}

} // namespace

std::string_view CutBeforeSequence(std::string_view sText, size_t nMaxBytes)
{
    if (sText.size() <= nMaxBytes)
        return sText;
    size_t n = 0;
    while (n < sText.size()) {
        const size_t nLen = std::max<size_t>(1, Utf8SequenceLength(sText, n));
        if (n + nLen > nMaxBytes)
            break;
        n += nLen;
    }
    return sText.substr(0, n);
}

void SummaryFacts::Section(TargetKind kind, int64_t nEntries, int64_t nMaxCount, int64_t nMaxPages)
{
    Kind& k = mKinds[static_cast<size_t>(kind)];
    k.nEntries = nEntries;
    k.nMaxCount = nMaxCount;
    k.nMaxPages = nMaxPages;
}

void SummaryFacts::Entry(TargetKind kind, std::string_view sTarget, int64_t nCount, int64_t nPages)
{
    Kind& k = mKinds[static_cast<size_t>(kind)];
    k.nReferences = SaturatedSum(k.nReferences, nCount);
    ++k.pagesBuckets[BucketOf(nPages)];
    const int64_t nOrder = mOrder++;
    if (k.top.size() < kTop || Before({ {}, false, nCount, nPages, nOrder }, k.top.front())) {
        Top top { std::string(CutBeforeSequence(sTarget, kShownTargetBytes)),
                  sTarget.size() > kShownTargetBytes, nCount, nPages, nOrder };
        if (k.top.size() == kTop) {
            std::pop_heap(k.top.begin(), k.top.end(), Before);
            k.top.back() = std::move(top);
        } else {
            k.top.push_back(std::move(top));
        }
        std::push_heap(k.top.begin(), k.top.end(), Before);
    }
    // The rows end before the first that does not fit.
    if (k.nLeftOut == 0) {
        const size_t nBefore = k.sRows.size();
        AppendRow(k.sRows, kind, sTarget, nCount, nPages);
        if (k.sRows.size() <= mRowBytes) {
            ++k.nRows;
            return;
        }
        k.sRows.resize(nBefore);
    }
    ++k.nLeftOut;
}

void SummaryFacts::Finish()
{
    for (Kind& k : mKinds)
        std::sort_heap(k.top.begin(), k.top.end(), Before);
}

size_t SummaryFacts::BucketOf(int64_t nPages)
{
    if (nPages < 1)
        return 0;
    return std::min<size_t>(kBuckets - 1,
                            static_cast<size_t>(std::bit_width(uint64_t(nPages))) - 1);
}

std::pair<int64_t, int64_t> SummaryFacts::BucketRange(size_t b)
{
    const int64_t nLow = int64_t(1) << b;
    return { nLow, b + 1 == kBuckets ? INT64_MAX : 2 * nLow - 1 };
}

std::string_view KindTitle(TargetKind kind)
{
    static constexpr std::string_view kTitles[]
        = { "Links - HREF", "Bilder - IMG", "CSS - URL", "Java - SCRIPT" };
    return kTitles[static_cast<size_t>(kind)];
}
