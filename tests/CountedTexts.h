#pragma once
// What the scanner tests compare: the texts a tally counted, as "text=count" in the report's
// order, from a tally whose budget no test page reaches.

#include "analysis/ReportBudget.h"
#include "analysis/ReportWriter.h"
#include "analysis/TargetTally.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace testing_support {

struct TestTally
{
    ReportBudget budget { std::numeric_limits<int64_t>::max() / 2, 0 };
    TargetTally tally { budget, report::Measure() };

    // Takes the texts out of the tally: once per tally.
    std::vector<std::string> Dump()
    {
        std::vector<std::string> out;
        for (const CountedTarget& t : tally.TakeTargets())
            out.push_back(std::string(t.sTarget) + "=" + std::to_string(t.nCount));
        return out;
    }
};

} // namespace testing_support
