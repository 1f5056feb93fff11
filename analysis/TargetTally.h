#pragma once
// The link targets, image sources or style-sheet URLs of one page as the scanners count them:
// a text counted again raises its count, a new text starts at its first count. Each new text
// also adds the least it will take in the report (the text, a count of one digit, "x " and the
// line end) to the page's ReportBudget, which throws ReportTooLarge once the report would be
// too large; at most one text is held beyond that.

#include "analysis/CountingRule.h"
#include "analysis/Findings.h"
#include "analysis/ReportBudget.h"
#include "list/cThesaurus.h"

#include <cstdint>
#include <string_view>
#include <vector>

class TargetTally
{
public:
    explicit TargetTally(ReportBudget& budget);
    TargetTally(const TargetTally&) = delete;
    TargetTally& operator=(const TargetTally&) = delete;

    // nTimes occurrences of sText (not empty) at once.
    void Count(std::string_view sText, int64_t nTimes = 1);

    // The texts with their counts in the report's order (ascending by exact byte comparison).
    std::vector<CountedTarget> Targets() const;
    // Targets(), after which the tally is empty: its texts are not held twice.
    std::vector<CountedTarget> TakeTargets();

private:
    static cThesaurus CountedList();

    cThesaurus mList; // only the counter reads and writes it
    OccurrenceCounter mCounter;
    ReportBudget& mBudget;
};
