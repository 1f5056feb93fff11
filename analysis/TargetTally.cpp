#include "analysis/TargetTally.h"

namespace {

// A count of one digit, "x " and the line end: the least a line of a counted section adds to
// its text.
constexpr int64_t kLineFrame = 1 + 2 + 2;

} // namespace

cThesaurus TargetTally::CountedList()
{
    // The switches the counting relies on: sorted, exact byte comparison, a text may come again.
    cThesaurus list;
    list.Sorted(true);
    list.TextComp(false);
    list.Unique(false);
    return list;
}

TargetTally::TargetTally(ReportBudget& budget)
    : mList(CountedList()), mCounter(mList), mBudget(budget)
{ }

void TargetTally::Count(std::string_view sText, int64_t nTimes)
{
    const size_t nBefore = mCounter.TextBytes();
    mCounter.Count(sText, nTimes);
    // Only a new text makes the texts longer.
    if (const size_t nAfter = mCounter.TextBytes(); nAfter != nBefore)
        mBudget.Add(static_cast<int64_t>(nAfter - nBefore) + kLineFrame);
}

std::vector<CountedTarget> TargetTally::Targets() const
{
    return mCounter.Targets();
}

std::vector<CountedTarget> TargetTally::TakeTargets()
{
    std::vector<CountedTarget> targets = mCounter.Targets();
    mCounter.Clear();
    return targets;
}
