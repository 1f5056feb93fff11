// Faults of the input: a file that vanishes or becomes unreadable between FileExists and the
// read, a named pipe or a device, a sparse file of 2 GiB, and file names with blanks, quotes,
// non-ASCII and invalid UTF-8 bytes.

#include "platform/FaultyFileSystem.h"
#include "platform/NumberFormat.h"
#include "tests/faults/FaultFixture.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace faults {
namespace {

// Answers the existence check truthfully and then deletes the file, as another program might.
class VanishingFileSystem : public platform::FaultyFileSystem
{
public:
    explicit VanishingFileSystem(std::string sPath) : mPath(std::move(sPath)) { }
    platform::FileKind KindOf(const std::string& sPath) override
    {
        platform::FileKind kind = FaultyFileSystem::KindOf(sPath);
        if (sPath == mPath)
            std::filesystem::remove(sPath);
        return kind;
    }

private:
    std::string mPath;
};

// Refuses to open the file for reading, as after a chmod by another program.
class UnreadableFileSystem : public platform::FaultyFileSystem
{
public:
    explicit UnreadableFileSystem(std::string sPath) : mPath(std::move(sPath)) { }
    platform::Status ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                 platform::ContentBlock& content, int64_t& nLength) override
    {
        if (sPath == mPath)
            return platform::Status::FromErrno(EACCES, "open", sPath);
        return FaultyFileSystem::ReadContent(sPath, nMaxBytes, content, nLength);
    }

private:
    std::string mPath;
};

TEST_F(FaultTest, InputThatVanishesOrLosesItsPermissionAfterTheCheck)
{
    for (bool bVanish : { true, false }) {
        SCOPED_TRACE(bVanish ? "vanishes" : "unreadable");
        mFolder.Write("log.txt", "old report");
        const std::string sPage = mFolder.Write("page.html", "<a href=\"a.html\">");
        // The analysis of the window, on a disk that changes under it.
        VanishingFileSystem vanishing(sPage);
        UnreadableFileSystem unreadable(sPage);
        FileAnalysis analysis(mHost,
                              bVanish ? static_cast<platform::FileStore&>(vanishing)
                                      : static_cast<platform::FileStore&>(unreadable));
        analysis.InitReportPath(mFolder.Path());
        analysis.InFile(sPage);
        mHost.mCalls.clear();
        const AnalysisResult result = analysis.AnalyzeFile();
        ASSERT_EQ(result.failed, AnalysisResult::Step::ReadInput);
        const platform::Status& status = result.status;
        // The path names the input, with the system's reason, for the window's message.
        EXPECT_EQ(status.Path(), sPage);
        EXPECT_NE(status.Reason().find(bVanish ? "No such file" : "Permission denied"),
                  std::string::npos)
            << status.ToString();
        EXPECT_EQ(testing_support::ReadAll(LogFile()), "old report");
        EXPECT_EQ(mHost.mCalls, (std::vector<std::string> { "busy", "idle" }));
        ExpectNextRunWorks(analysis);
    }
}

TEST_F(FaultTest, PipesDevicesAndFoldersAreNotFound)
{
    // A pipe would block the run forever if it were opened; it must not even be tried.
    const std::string sFifo = mFolder.File("pipe.html");
    ASSERT_EQ(::mkfifo(sFifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(sFifo, mFolder.File("link-to-pipe.html"));
    std::filesystem::create_directory(mFolder.File("folder.html"));
    for (const std::string& sPath :
         { sFifo, mFolder.File("link-to-pipe.html"), std::string("/dev/zero"),
           std::string("/dev/null"), mFolder.File("folder.html") }) {
        SCOPED_TRACE(sPath);
        mAnalysis.InFile(sPath);
        const AnalysisResult result = mAnalysis.AnalyzeFile();
        ASSERT_TRUE(result.ok()) << result.status.ToString();
        EXPECT_EQ(testing_support::ReadAll(LogFile()), Head(sPath) + "Nicht gefunden");
    }
    ExpectNextRunWorks();
}

TEST_F(FaultTest, SparseFileOf2GiBShowsItsTrueLength)
{
    const int64_t nLength = int64_t { 1 } << 31; // one more than the 32-bit range holds
    const std::string sPath = mFolder.File("gross.html");
    int fd = ::open(sPath.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, nLength), 0);
    ::close(fd);

    mAnalysis.InFile(sPath);
    const AnalysisResult result = mAnalysis.AnalyzeFile();
    ASSERT_TRUE(result.ok()) << result.status.ToString();
    const std::string sLength = platform::FormatThousands(nLength);
    EXPECT_EQ(testing_support::ReadAll(LogFile()),
              Head(sPath) + "Länge: " + sLength + " Byte; kein Scan durchgeführt, da > 1 Mb");
    std::string sDigits;
    for (char c : sLength)
        if (c >= '0' && c <= '9')
            sDigits += c;
    EXPECT_EQ(sDigits, "2147483648");
    ExpectNextRunWorks();
}

TEST_F(FaultTest, FileNamesAreTakenByteForByte)
{
    const std::vector<std::string> names = {
        "mit Leerzeichen.html",
        "\"Zitat\" und 'so'.html",
        "Übersicht für Äpfel.html",
        "bad-\xff\xfe-\xc3(.html",
        "stern*und?frage.html",
        "[klammer].html",
        " vorn.html",
    };
    for (const std::string& sName : names) {
        SCOPED_TRACE(sName);
        const std::string sPath = mFolder.Write(sName, "<a href=\"ziel.html\">");
        mAnalysis.InFile(sPath);
        const AnalysisResult result = mAnalysis.AnalyzeFile();
        ASSERT_TRUE(result.ok()) << result.status.ToString();
        const std::string sReport = testing_support::ReadAll(LogFile());
        EXPECT_EQ(sReport.rfind(Head(sPath) + "Länge: 20 Byte\r\n", 0), 0u) << sReport;
        EXPECT_NE(sReport.find("1x ziel.html"), std::string::npos);
    }
    // Blanks around the whole path do not count, for the existence check and the read alike: a
    // path given with a blank before it is read, and a name that ends in a blank is looked for
    // without it and is not found. The report names the path as given.
    const std::string sPage = mFolder.Write("page.html", "<a href=\"ziel.html\">");
    mAnalysis.InFile(" " + sPage + " ");
    ASSERT_TRUE(mAnalysis.AnalyzeFile().ok());
    const std::string sReport = testing_support::ReadAll(LogFile());
    EXPECT_EQ(sReport.rfind(Head(" " + sPage + " ") + "Länge: 20 Byte\r\n", 0), 0u) << sReport;
    const std::string sTrailing = mFolder.Write("hinten.html ", "<a href=\"ziel.html\">");
    mAnalysis.InFile(sTrailing);
    ASSERT_TRUE(mAnalysis.AnalyzeFile().ok());
    EXPECT_EQ(testing_support::ReadAll(LogFile()), Head(sTrailing) + "Nicht gefunden");
}

} // namespace
} // namespace faults
