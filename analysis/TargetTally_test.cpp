#include "analysis/TargetTally.h"

#include "analysis/ReportWriter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

namespace {

// In the report's layout a list of N entries beyond the empty one takes the longer number in its
// title, the line of dashes (22 bytes) and per entry its text, the widest count's width, "x "
// and the line end.
TEST(TargetTally, CountsShortAndLongTextsAndChargesWhatTheListTakes)
{
    ReportBudget budget(1 << 20, 100);
    TargetTally tally(budget, report::Measure());
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    const std::string c(301, 'c');
    tally.Count("x");
    tally.Count(a, 2);
    tally.Count(b);
    tally.Count(a);
    tally.Count(c);
    tally.Count("x", 4);
    EXPECT_EQ(tally.TakeTargets(), (TargetList { { a, 3 }, { b, 1 }, { c, 1 }, { "x", 5 } }));
    EXPECT_EQ(budget.Used(), 100 + 22 + (1 + 300 + 300 + 301) + 4 * (1 + 4));
}

TEST(TargetTally, AWideCountWidensEveryLine)
{
    ReportBudget budget(1 << 20, 0);
    TargetTally tally(budget, report::Measure());
    const std::string sLetters = "abcdefghijkl"; // the texts stay where they are counted
    for (size_t i = 0; i < sLetters.size(); ++i)
        tally.Count(std::string_view(sLetters).substr(i, 1));
    EXPECT_EQ(budget.Used(), 1 + 22 + 12 + 12 * (1 + 4));
    tally.Count("a", 12'500'000);
    EXPECT_EQ(budget.Used(), 1 + 22 + 12 + 12 * (8 + 4));
    // A long text not counted yet raises the width at once, whichever text it is.
    const std::string sPage(1000, 'u');
    tally.Count(std::string_view(sPage).substr(0, 300));
    tally.Count(std::string_view(sPage).substr(1, 300), 1'000'000'000);
    EXPECT_EQ(budget.Used(), 1 + 22 + 12 + 300 + 13 * (10 + 4));
    tally.TakeTargets();
    EXPECT_EQ(budget.Used(), 1 + 22 + 12 + 300 + 13 * (10 + 4));
}

TEST(TargetTally, LongTextsOfNewLengthsExceedTheBudgetBeforeTheyAreCounted)
{
    ReportBudget budget(1000, 0);
    TargetTally tally(budget, report::Measure());
    const std::string sPage(2000, 'u');
    tally.Count(std::string_view(sPage).substr(0, 400));
    tally.Count(std::string_view(sPage).substr(0, 400));
    tally.Count(std::string_view(sPage).substr(0, 500));
    EXPECT_EQ(budget.Used(), 22 + 900 + 2 * 5);
    EXPECT_THROW(tally.Count(std::string_view(sPage).substr(0, 600)), ReportTooLarge);
}

// Charges the digits of all counts together, as the JSON form does.
class CountDigitsMeasure final : public OutputMeasure
{
public:
    int64_t FixedBytes(const Findings&) const override { return 0; }
    int64_t EntryBytes(std::string_view) const override { return 0; }
    int64_t ListBytes(const ListSize& list) const override { return list.nCountDigits; }
    int64_t PageBytes(const Findings&) const override { return 0; }
};

TEST(TargetTally, ACountRaisedOneAtATimeGainsItsDigitsAtEachPowerOfTen)
{
    ReportBudget budget(1 << 20, 0);
    const CountDigitsMeasure measure;
    TargetTally tally(budget, measure);
    tally.Count("y", 5);
    for (int64_t n = 1; n <= 10'001; ++n) {
        tally.Count("x");
        ASSERT_EQ(budget.Used(), 1 + std::to_string(n).size()) << "count " << n;
    }
    tally.Count("y", 999'999'999'999'999'995); // to 10^18
    EXPECT_EQ(budget.Used(), 19 + 5);
}

TEST(DecimalDigits, AtEveryPowerOfTenAndTheLargestNumber)
{
    const struct
    {
        int64_t n;
        int64_t nDigits;
    } cases[] = { { INT64_MIN, 1 },
                  { -5, 1 },
                  { 0, 1 },
                  { 1, 1 },
                  { 7, 1 },
                  { 9, 1 },
                  { 10, 2 },
                  { 15, 2 },
                  { 16, 2 },
                  { 99, 2 },
                  { 100, 3 },
                  { 1023, 4 },
                  { 1024, 4 },
                  { 999'999'999'999'999'999, 18 },
                  { 1'000'000'000'000'000'000, 19 },
                  { INT64_MAX, 19 } };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalDigits(c.n), c.nDigits) << c.n;
    // Each number of digits from its first number to its last.
    for (int64_t nPower = 1, nDigits = 1; nDigits <= 18; nPower *= 10, ++nDigits) {
        EXPECT_EQ(DecimalDigits(nPower), nDigits) << nPower;
        EXPECT_EQ(DecimalDigits(nPower * 10 - 1), nDigits) << nPower * 10 - 1;
    }
}

} // namespace
