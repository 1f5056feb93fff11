#include "analysis/TargetTally.h"

#include <algorithm>

namespace {

// Texts longer than this are noted and counted later. Real URLs are shorter.
constexpr size_t kLongText = 256;

} // namespace

TargetTally::TargetTally(ReportBudget& budget, const OutputMeasure& measure)
    : mCounter(OccurrenceCounter::Texts::Viewed), mBudget(budget), mMeasure(measure)
{ }

void TargetTally::Count(std::string_view sText, int64_t nTimes)
{
    const size_t n = sText.size();
    if (n <= kLongText || n > static_cast<size_t>(kMaxScannedBytes)) {
        CountNow(sText, nTimes);
        return;
    }
    // A long text stands for more than kLongText bytes of the page: the lengths met stay few.
    if (mLongLengths.try_emplace(static_cast<uint32_t>(n), true).second) {
        AddEntry(sText, nTimes);
    } else {
        // Whichever text it is, its count will be at least nTimes.
        RaiseMaxCount(nTimes);
    }
    mNoted.push_back({ sText, nTimes });
}

void TargetTally::AddEntry(std::string_view sText, int64_t nCount)
{
    ++mList.nEntries;
    mList.nEntryBytes += mMeasure.EntryBytes(sText);
    mList.nCountDigits += DecimalDigits(nCount);
    mList.nMaxCount = std::max(mList.nMaxCount, nCount);
    Charge();
}

void TargetTally::RaiseMaxCount(int64_t nCount)
{
    if (nCount <= mList.nMaxCount)
        return;
    mList.nMaxCount = nCount;
    Charge();
}

void TargetTally::Charge()
{
    const int64_t nBytes = mMeasure.ListBytes(mList);
    const int64_t nMore = nBytes - mCharged;
    mCharged = nBytes;
    mBudget.Add(nMore);
}

void TargetTally::CountNow(std::string_view sText, int64_t nTimes)
{
    if (sText.empty())
        return;
    const OccurrenceCounter::Change change = mCounter.Count(sText, nTimes);
    if (change.nBefore == 0) {
        const size_t n = sText.size();
        const auto paid = n > kLongText && n <= static_cast<size_t>(kMaxScannedBytes)
            ? mLongLengths.find(static_cast<uint32_t>(n))
            : mLongLengths.end();
        if (paid != mLongLengths.end() && paid->second)
            paid->second = false; // the first of its length, charged when it was noted
        else
            AddEntry(sText, change.nAfter);
        return;
    }
    // Below ten no count gains a digit: most repeated counts of a page stay there.
    const int64_t nMoreDigits
        = change.nAfter < 10 ? 0 : DecimalDigits(change.nAfter) - DecimalDigits(change.nBefore);
    if (nMoreDigits == 0 && change.nAfter <= mList.nMaxCount)
        return;
    mList.nCountDigits += nMoreDigits;
    mList.nMaxCount = std::max(mList.nMaxCount, change.nAfter);
    Charge();
}

void TargetTally::CountNoted()
{
    for (const Noted& noted : mNoted)
        CountNow(noted.sText, noted.nTimes);
    mNoted.clear();
}

TargetList TargetTally::TakeTargets()
{
    CountNoted();
    std::vector<Noted>().swap(mNoted);
    return mCounter.TakeTargets();
}
