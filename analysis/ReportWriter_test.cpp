#include "analysis/ReportWriter.h"

#include "analysis/CountingRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The room reserved for a counted section must hold all of it, whatever the counts and texts.
TEST(ReportWriterTest, CountedSectionRoomHoldsTheSection)
{
    struct Case
    {
        const char* sName;
        std::vector<std::string> texts; // counted in this order
    };
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back(std::string(1 + i % 200, 'u'));
    const std::vector<Case> cases = {
        { "empty", {} },
        { "one text once", { "a" } },
        { "200 texts counted 100 times each", many },
        { "one long text", { std::string(5000, 'x') } },
        { "a count of 100000", std::vector<std::string>(100000, "same") },
    };
    for (const Case& c : cases) {
        OccurrenceCounter counter;
        for (const std::string& s : c.texts)
            counter.Count(s);
        const std::string sTitle = "Links - HREF: ";
        std::string sOut;
        report::WriteCountedSection(sOut, counter.Targets(), sTitle);
        EXPECT_GE(
            report::CountedSectionRoom(static_cast<int32_t>(counter.Size()), counter.TextBytes()),
            sOut.size())
            << c.sName;
    }
}

} // namespace
