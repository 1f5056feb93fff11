// Faults while the report is written: the program folder read-only, the disk full or a write
// failing. The old report stays whole, nothing is opened, the caller learns why, and the next
// run works.

#include "platform/FaultyFileSystem.h"
#include "platform/ProgramInfo.h"
#include "tests/ScopedEnv.h"
#include "tests/faults/FaultFixture.h"

#include <filesystem>

namespace faults {
namespace {

using Op = platform::FaultyFileSystem::Op;

using testing_support::ScopedEnv;

TEST_F(FaultTest, ReadOnlyProgramFolderHandsOverToTheUserFolder)
{
    ScopedEnv xdg("XDG_DATA_HOME", mFolder.Path());
    const std::string sExe = platform::ExecutableFolder();
    const bool bHadReport = std::filesystem::exists(sExe + "/log.txt");
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::IsWritableDirectory, sExe);
    platform::ScopedFileSystem scoped(faulty);

    const std::string sFolder = platform::ProgramFolder();
    ASSERT_EQ(sFolder, mFolder.Path() + "/Linzor");
    mAnalysis.InitReportPath(sFolder);
    const std::string sPage = mFolder.Write("page.html", "<img src=\"bild.png\">");
    mAnalysis.InFile(sPage);
    const AnalysisResult result = mAnalysis.AnalyzeFile();
    ASSERT_TRUE(result.ok()) << result.status.ToString();

    std::string sReport = testing_support::ReadAll(sFolder + "/log.txt");
    EXPECT_EQ(sReport.rfind(Head(sPage), 0), 0u) << sReport;
    EXPECT_NE(sReport.find("1x bild.png"), std::string::npos);
    EXPECT_EQ(mHost.mCalls,
              (std::vector<std::string> { "busy", "open " + sFolder + "/log.txt", "idle" }));
    EXPECT_EQ(std::filesystem::exists(sExe + "/log.txt"), bHadReport);
}

TEST_F(FaultTest, NoFolderAtAllIsSaidNotGuessed)
{
    // Neither the program's folder nor the per-user one can be had: the caller gets no folder,
    // rather than one that would put the report into "/".
    ScopedEnv xdg("XDG_DATA_HOME", mFolder.Path());
    platform::FaultyFileSystem faulty;
    faulty.FailOn(Op::IsWritableDirectory);
    platform::FaultyFileSystem noCreate(static_cast<platform::FileSystem&>(faulty));
    noCreate.FailOn(Op::CreateDirectories);
    platform::ScopedFileSystem scoped(noCreate);
    EXPECT_EQ(platform::ProgramFolder(), "");
}

struct WriteFault
{
    const char* sName;
    Op op;
    int nSkip;
};

class ReportWriteFault : public FaultTest, public ::testing::WithParamInterface<WriteFault>
{
};

TEST_P(ReportWriteFault, KeepsTheOldReportAndSaysWhy)
{
    const WriteFault& fault = GetParam();
    const std::string sOld = "the report of the last run";
    mFolder.Write("log.txt", sOld);
    const std::string sPage = mFolder.Write("page.html", "<a href=\"a.html\">");
    mAnalysis.InFile(sPage);
    {
        platform::FaultyFileSystem faulty;
        faulty.FailOn(fault.op, "log.txt", fault.nSkip);
        platform::ScopedFileSystem scoped(faulty);
        const AnalysisResult result = mAnalysis.AnalyzeFile();
        // The window tells report faults from input faults by the step.
        ASSERT_EQ(result.failed, AnalysisResult::Step::WriteReport);
        EXPECT_NE(result.status.Path(), mAnalysis.InFile());
        EXPECT_NE(result.status.ToString().find("injected failure"), std::string::npos)
            << result.status.ToString();
    }
    EXPECT_EQ(testing_support::ReadAll(LogFile()), sOld);
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
    EXPECT_EQ(Names(), (std::vector<std::string> { "log.txt", "page.html" }));
    ExpectNextRunWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ReportWriteFault,
    ::testing::Values(WriteFault { "DiskFullWhileWriting", Op::WriteNewFile, 0 },
                      WriteFault { "RenameOverTheOldReportFails", Op::Rename, 0 }),
    [](const auto& info) { return std::string(info.param.sName); });

TEST_F(FaultTest, NoOldReportAndAFailedWriteLeavesNoFile)
{
    const std::string sPage = mFolder.Write("page.html", "");
    mAnalysis.InFile(sPage);
    {
        platform::FaultyFileSystem faulty;
        faulty.FailOn(Op::WriteNewFile, "log.txt");
        platform::ScopedFileSystem scoped(faulty);
        EXPECT_FALSE(mAnalysis.AnalyzeFile().ok());
    }
    EXPECT_EQ(Names(), (std::vector<std::string> { "page.html" }));
    ExpectNextRunWorks();
}

} // namespace
} // namespace faults
