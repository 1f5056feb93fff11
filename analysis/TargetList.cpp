#include "analysis/TargetList.h"

#include "analysis/ListText.h"

#include <algorithm>
#include <ostream>
#include <utility>

void PrintTo(const CountedTarget& target, std::ostream* out)
{
    list_text::Print(target.sTarget, *out);
    *out << " x" << target.nCount;
}

TargetList::TargetList(std::initializer_list<CountedTarget> targets)
{
    for (const CountedTarget& t : targets)
        push_back(t);
}

void TargetList::push_back(const CountedTarget& target)
{
    const uint32_t nOffset = list_text::Append(mTexts, target.sTarget);
    mItems.push_back({ nOffset, static_cast<uint32_t>(target.sTarget.size()), target.nCount });
}

void TargetList::reserve(size_t nEntries, size_t nTextBytes)
{
    mItems.reserve(mItems.size() + nEntries);
    mTexts.reserve(mTexts.size() + nTextBytes);
}

void TargetList::clear()
{
    std::vector<char>().swap(mTexts);
    std::vector<Item>().swap(mItems);
}

bool TargetList::operator==(const TargetList& other) const
{
    return size() == other.size() && std::equal(begin(), end(), other.begin());
}

void TargetList::Reorder(std::vector<uint32_t> order)
{
    // Each cycle of the permutation is followed once: a place is read before it is written,
    // except the first of the cycle, which is kept aside. A place done is marked in order.
    constexpr uint32_t kDone = UINT32_MAX;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == kDone)
            continue;
        const Item first = mItems[i];
        size_t j = i;
        for (;;) {
            const uint32_t nFrom = std::exchange(order[j], kDone);
            if (nFrom == i) {
                mItems[j] = first;
                break;
            }
            mItems[j] = mItems[nFrom];
            j = nFrom;
        }
    }
}
