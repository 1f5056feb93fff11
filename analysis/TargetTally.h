#pragma once
// The link targets, image sources or style-sheet URLs of one page as the scanners count them:
// a text counted again raises its count, a new text starts at its first count. Each new text
// also adds the least it will take in the report (the text, a count of one digit, "x " and the
// line end) to the page's ReportBudget, which throws ReportTooLarge once the report would be
// too large.
//
// Long texts are where a report grows beyond bounds (URLs that run to one far ")"), so they are
// only noted while the page is scanned, as parts of its content, and counted when the targets
// are asked for. Two texts of different lengths differ, so a long text of a length not met
// before adds its share to the budget at once: such a page is refused before its texts are
// copied, in about the time its scan takes.

#include "analysis/CountingRule.h"
#include "analysis/Findings.h"
#include "analysis/ReportBudget.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TargetTally
{
public:
    explicit TargetTally(ReportBudget& budget);
    TargetTally(const TargetTally&) = delete;
    TargetTally& operator=(const TargetTally&) = delete;

    // nTimes occurrences of sText (not empty) at once. sText must stay valid until the targets
    // are taken: the scanners count parts of the page's content.
    void Count(std::string_view sText, int64_t nTimes = 1);

    // The texts with their counts in the report's order (ascending by exact byte comparison),
    // after which the tally is empty: its texts are not held twice.
    std::vector<CountedTarget> TakeTargets();

private:
    struct Noted
    {
        std::string_view sText;
        int64_t nTimes;
    };

    void CountNow(std::string_view sText, int64_t nTimes);
    void CountNoted();

    OccurrenceCounter mCounter;
    ReportBudget& mBudget;
    std::vector<Noted> mNoted; // long texts not counted yet
    // By length, for the long texts: one of that length was met; its share of the budget was
    // added when it was met and not yet when it was counted.
    std::vector<bool> mLengthMet;
    std::vector<bool> mLengthPaid;
};
