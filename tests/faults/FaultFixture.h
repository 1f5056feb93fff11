#pragma once
// A program folder of its own and one analysis state, as the window holds them, with a host that
// records what a run asks of it, on the real disk through a wrapper that injects the faults a
// test asks for.

#include "analysis/FileAnalysis.h"
#include "platform/FaultyFileSystem.h"
#include "tests/RecordingHost.h"
#include "tests/TempDir.h"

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
    FaultTest() : mAnalysis(mHost, mDisk) { mAnalysis.InitReportPath(mFolder.Path()); }

    std::string LogFile() const { return mFolder.File("log.txt"); }

    // A run on a good page after a fault: the window (its analysis) is usable for the next
    // drop.
    void ExpectNextRunWorks() { ExpectNextRunWorks(mAnalysis); }
    void ExpectNextRunWorks(FileAnalysis& analysis)
    {
        const std::string sPage = mFolder.Write("next.html", "<a href=\"weiter.html\">");
        mHost.mCalls.clear();
        analysis.InFile(sPage);
        const AnalysisResult result = analysis.AnalyzeFile();
        ASSERT_TRUE(result.ok()) << result.status.ToString();
        EXPECT_NE(testing_support::ReadAll(LogFile()).find("1x weiter.html"), std::string::npos);
        EXPECT_EQ(
            mHost.mCalls,
            (std::vector<std::string> { "busy", "open " + mFolder.Path() + "/log.txt", "idle" }));
    }

    std::vector<std::string> Names() const { return mFolder.Names(); }

    testing_support::TempDir mFolder;
    RecordingHost mHost;
    // The real disk, with the faults a test asks for.
    platform::FaultyFileSystem mDisk;
    FileAnalysis mAnalysis;
};

} // namespace faults
