/*
 * Checks the written report against its layout and against the size predicted for it. One test
 * looks for a counted list with very unequal counts; the other writes a report for each kind of
 * outcome and compares its length with ReportSize. Both set LC_ALL, as the report contains a
 * formatted number.
 */
#include "analysis/ReportWriter.h"

#include "analysis/Findings.h"
#include "tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Findings Scanned(TargetList links, ScriptEntryList scripts = {}, bool bScriptTags = false)
{
    Findings f;
    f.sFile = "/p/page.html";
    f.outcome = PageOutcome::Scanned;
    f.nLength = 1234567;
    f.links = std::move(links);
    f.bScriptTags = bScriptTags;
    f.scripts = std::move(scripts);
    return f;
}

TEST(WriteReport, CountsOfAnySizeAreWrittenRightAligned)
{
    testing_support::ScopedEnv locale("LC_ALL", "C");
    const std::string sReport = [] {
        std::string s;
        report::WriteReport(Scanned({ { "a", 1 }, { "b", 12345678901234 } }), s);
        return s;
    }();
    // The larger count has 14 digits, so the 1 is preceded by 13 blanks.
    EXPECT_NE(sReport.find("Links - HREF: 2\r\n--------------------\r\n             1x a\r\n"
                           "12345678901234x b\r\n"),
              std::string::npos)
        << sReport;
}

// The size is what the reservation of the report and the limit on its size rely on.
TEST(ReportSize, IsTheLengthOfTheReportWritten)
{
    testing_support::ScopedEnv locale("LC_ALL", "C");
    Findings notFound;
    // The blanks at both ends must be counted, since the path is written untrimmed.
    notFound.sFile = " missing.html ";
    Findings empty = notFound;
    empty.outcome = PageOutcome::Empty;
    Findings tooLarge = notFound;
    tooLarge.outcome = PageOutcome::TooLarge;
    tooLarge.nLength = int64_t { 1 } << 40;
    // Counts of one and two digits make the padding matter, and both kinds of script entry are
    // present.
    Findings everything = Scanned({ { "a", 9 }, { "b", 10 } },
                                  { { ScriptEntry::Kind::Source, "lib.js", {} },
                                    { ScriptEntry::Kind::Function, "go", "a, b" } },
                                  true);
    everything.images = { { "p.gif", 1 } };
    everything.css = { { std::string(5000, 'u'), 123456789012 } };
    const Findings cases[] = {
        notFound,
        empty,
        tooLarge,
        Scanned({}),
        Scanned({}, {}, true),
        Scanned({ { "x", 1 } }, { { ScriptEntry::Kind::Function, "f", "..." } }, true),
        everything,
    };
    // The report is the message, so a mismatch shows which case failed.
    for (const Findings& f : cases) {
        std::string sOut;
        report::WriteReport(f, sOut);
        EXPECT_EQ(report::ReportSize(f), sOut.size()) << sOut;
    }
}

} // namespace
