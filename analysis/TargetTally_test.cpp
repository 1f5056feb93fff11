#include "analysis/TargetTally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TargetTally, CountsShortAndLongTextsAndAddsEachNewTextToTheBudgetOnce)
{
    ReportBudget budget(1 << 20, 100);
    TargetTally tally(budget);
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    const std::string c(301, 'c');
    tally.Count("x");
    tally.Count(a, 2);
    tally.Count(b);
    tally.Count(a);
    tally.Count(c);
    tally.Count("x", 4);
    EXPECT_EQ(tally.TakeTargets(),
              (std::vector<CountedTarget> { { a, 3 }, { b, 1 }, { c, 1 }, { "x", 5 } }));
    EXPECT_EQ(budget.Used(), 100 + (1 + 5) + (300 + 5) + (300 + 5) + (301 + 5));
}

TEST(TargetTally, LongTextsOfNewLengthsExceedTheBudgetBeforeTheyAreCounted)
{
    ReportBudget budget(1000, 0);
    TargetTally tally(budget);
    const std::string sPage(2000, 'u');
    tally.Count(std::string_view(sPage).substr(0, 400));
    tally.Count(std::string_view(sPage).substr(0, 400));
    tally.Count(std::string_view(sPage).substr(0, 500));
    EXPECT_THROW(tally.Count(std::string_view(sPage).substr(0, 600)), ReportTooLarge);
}

} // namespace
