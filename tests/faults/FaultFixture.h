#pragma once
// A program folder of its own and one analysis state, as the window holds them, with a host that
// records what a run asks of it.

#include "analysis/FileAnalysis.h"
#include "tests/RecordingHost.h"
#include "tests/TempDir.h"
#include "tests/TestDisk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace faults {

using testing_support::RecordingHost;

inline std::string Head(const std::string& sInFile)
{
    return "== Linzor v1.01 Logfile ==\r\n\r\nDatei: " + sInFile + "\r\n";
}

class FaultTest : public ::testing::Test
{
protected:
    FaultTest() : mAnalysis(mHost, testing_support::TestDisk())
    {
        mAnalysis.InitReportPath(mFolder.Path());
    }

    std::string LogFile() const { return mFolder.File("log.txt"); }

    // A run on a good page after a fault: the window is usable for the next drop.
    void ExpectNextRunWorks()
    {
        const std::string sPage = mFolder.Write("next.html", "<a href=\"weiter.html\">");
        mHost.mCalls.clear();
        mAnalysis.InFile(sPage);
        const AnalysisResult result = mAnalysis.AnalyzeFile();
        ASSERT_TRUE(result.ok()) << result.status.ToString();
        EXPECT_NE(testing_support::ReadAll(LogFile()).find("1x weiter.html"), std::string::npos);
        EXPECT_EQ(
            mHost.mCalls,
            (std::vector<std::string> { "busy", "open " + mFolder.Path() + "/log.txt", "idle" }));
    }

    std::vector<std::string> Names() const { return mFolder.Names(); }

    testing_support::TempDir mFolder;
    RecordingHost mHost;
    FileAnalysis mAnalysis;
};

} // namespace faults
