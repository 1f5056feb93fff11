#include "analysis/TargetTally.h"

namespace {

// A count of one digit, "x " and the line end: the least a line of a counted section adds to
// its text.
constexpr int64_t kLineFrame = 1 + 2 + 2;

// Texts longer than this are noted and counted later. Real URLs are shorter.
constexpr size_t kLongText = 256;

} // namespace

TargetTally::TargetTally(ReportBudget& budget) : mBudget(budget) { }

void TargetTally::Count(std::string_view sText, int64_t nTimes)
{
    const size_t n = sText.size();
    if (n <= kLongText || n > static_cast<size_t>(kMaxScannedBytes)) {
        CountNow(sText, nTimes);
        return;
    }
    if (mLengthMet.empty()) {
        mLengthMet.resize(static_cast<size_t>(kMaxScannedBytes) + 1);
        mLengthPaid.resize(static_cast<size_t>(kMaxScannedBytes) + 1);
    }
    if (!mLengthMet[n]) {
        mLengthMet[n] = true;
        mLengthPaid[n] = true;
        mBudget.Add(static_cast<int64_t>(n) + kLineFrame);
    }
    mNoted.push_back({ sText, nTimes });
}

void TargetTally::CountNow(std::string_view sText, int64_t nTimes)
{
    const size_t nBefore = mCounter.TextBytes();
    mCounter.Count(sText, nTimes);
    // Only a new text makes the texts longer.
    const size_t nAfter = mCounter.TextBytes();
    if (nAfter == nBefore)
        return;
    if (const size_t n = sText.size(); n < mLengthPaid.size() && mLengthPaid[n])
        mLengthPaid[n] = false; // the first of its length, paid for when it was noted
    else
        mBudget.Add(static_cast<int64_t>(nAfter - nBefore) + kLineFrame);
}

void TargetTally::CountNoted()
{
    for (const Noted& noted : mNoted)
        CountNow(noted.sText, noted.nTimes);
    mNoted.clear();
}

std::vector<CountedTarget> TargetTally::TakeTargets()
{
    CountNoted();
    std::vector<CountedTarget> targets = mCounter.Targets();
    mCounter.Clear();
    mNoted.shrink_to_fit();
    return targets;
}
