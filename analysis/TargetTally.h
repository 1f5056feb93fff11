#pragma once
// The link targets, image sources or style-sheet URLs of one page as the scanners count them:
// a text counted again raises its count, a new text starts at its first count. Every change
// charges the page's ReportBudget with what the list will really take in the output, as the
// OutputMeasure of the page's writer lays it out (its texts, its counts and their widths), and
// the budget throws ReportTooLarge once the output would be too large.
//
// Long texts are where an output grows beyond bounds (URLs that run to one far ")"), so they are
// only noted while the page is scanned, as parts of its content, and counted when the targets
// are asked for. Two texts of different lengths differ, so a long text of a length not met
// before is charged at once as a new entry, and any long text raises the largest count to at
// least its own: such a page is refused before its texts are copied, in about the time its scan
// takes.

#include "analysis/CountingRule.h"
#include "analysis/Findings.h"
#include "analysis/OutputMeasure.h"
#include "analysis/ReportBudget.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

class TargetTally
{
public:
    TargetTally(ReportBudget& budget, const OutputMeasure& measure);
    TargetTally(const TargetTally&) = delete;
    TargetTally& operator=(const TargetTally&) = delete;

    // nTimes (at least 1) occurrences of sText (not empty) at once. sText must stay valid until
    // the targets are taken: the scanners count parts of the page's content.
    void Count(std::string_view sText, int64_t nTimes = 1);

    // The texts with their counts in the report's order (ascending by exact byte comparison),
    // after which the tally is empty: its texts are not held twice.
    TargetList TakeTargets();

private:
    struct Noted
    {
        std::string_view sText;
        int64_t nTimes;
    };

    void CountNow(std::string_view sText, int64_t nTimes);
    void CountNoted();
    void AddEntry(std::string_view sText, int64_t nCount);
    void RaiseMaxCount(int64_t nCount);
    // Charges the budget with what the list takes now beyond what it was charged already.
    void Charge();

    OccurrenceCounter mCounter; // views of the texts: they stand in the page's content
    ReportBudget& mBudget;
    const OutputMeasure& mMeasure;
    ListSize mList; // as far as known: noted texts are in it once their length was new
    int64_t mCharged = 0; // the bytes of the list charged to the budget so far
    std::vector<Noted> mNoted; // long texts not counted yet
    // The lengths of the long texts met, each with whether the first text of that length was
    // charged as an entry when it was noted and not yet counted. Kept by length met rather than
    // as a table over every length, which a page would allocate and clear whole.
    std::unordered_map<uint32_t, bool> mLongLengths;
};
