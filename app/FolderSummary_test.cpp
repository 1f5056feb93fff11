// A folder's summary as the window makes it: byte for byte what "linzor-report --summary
// FOLDER" writes on standard output, for folders of every shape and with any number of
// workers, written whole over the file; the pages that cannot be read are left out and
// counted; and the ends at which nothing is written and the old file stays: no page, no page
// readable, the file not writable, the run stopped.

#include "app/FolderSummary.h"
#include "cli/ReportCommand.h"
#include "platform/ByteSink.h"
#include "platform/FaultyFileSystem.h"
#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <QTest>

#include <filesystem>

using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// What the command writes on standard output for the summary of sFolder.
std::string CommandSummary(platform::FileSystem& disk, const std::string& sFolder)
{
    platform::StringSink out, err;
    (void)RunReportCommand({ "--summary", sFolder }, out, err, disk);
    return out.Text();
}

std::string PageWithTargets(int n)
{
    std::string s = "<html><head><script src=\"s" + std::to_string(n % 3) + ".js\"></script>"
        + "<script>function f" + std::to_string(n % 5) + "(a, b) {}</script></head><body>";
    for (int i = 0; i < n; ++i)
        s += "<a href=\"p" + std::to_string(i * 7 % 31) + ".html\">x</a><img src=\"i"
            + std::to_string(i % 4) + ".png\"><div style=\"background: url(b.png)\"></div>";
    return s + "</body></html>";
}

// Fills dir with the pages of one of the folders below.
void MakeFolder(const TempDir& dir, const QString& sShape)
{
    namespace fs = std::filesystem;
    if (sShape == "one page") {
        dir.Write("a.html", PageWithTargets(9));
    } else if (sShape == "folders, hidden ones, other names") {
        fs::create_directories(dir.File("sub/deeper"));
        fs::create_directories(dir.File(".hidden"));
        dir.Write("sub/a.html", PageWithTargets(3));
        dir.Write("sub/deeper/e.htm", PageWithTargets(4));
        dir.Write(".hidden/c.html", PageWithTargets(5));
        dir.Write(".d.html", PageWithTargets(6));
        dir.Write("X.HTM", PageWithTargets(7));
        dir.Write("y.xhtml", PageWithTargets(8));
        dir.Write("z.txt", PageWithTargets(9));
        dir.Write("empty.html", "");
    } else if (sShape == "names that are not UTF-8") {
        fs::create_directories(dir.File("Seiten \xE4"));
        dir.Write("Seiten \xE4/\xFC.html", "<a href=\"\xF6.html\">\xF6</a><img src=\"\xE4.png\">");
        dir.Write("b.html", "<a href=\"\xF6.html\">");
    } else if (sShape == "many pages") {
        fs::create_directories(dir.File("s"));
        for (int i = 0; i < 300; ++i)
            dir.Write((i % 4 ? "" : "s/") + std::to_string(i) + ".html", PageWithTargets(i % 40));
    }
}

// Stops the run it is handed to once nCalls pages have been read.
class StoppingDisk final : public platform::FaultyFileSystem
{
public:
    StoppingDisk(SummaryControl& control, int nCalls) : mControl(control), mCalls(nCalls) { }
    platform::Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                              int64_t& nLength) override
    {
        Count();
        return FaultyFileSystem::ReadFile(sPath, nMaxBytes, sContent, nLength);
    }
    platform::Status ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                 platform::ContentBlock& content, int64_t& nLength) override
    {
        Count();
        return FaultyFileSystem::ReadContent(sPath, nMaxBytes, content, nLength);
    }

private:
    void Count()
    {
        if (--mCalls <= 0)
            mControl.bStop = true;
    }

    SummaryControl& mControl;
    int mCalls;
};

} // namespace

class FolderSummary_test : public QObject
{
    Q_OBJECT
private slots:
    void SameBytesAsTheCommand_data()
    {
        QTest::addColumn<QString>("sShape"); // a folder made here, or one of the test sites
        QTest::addColumn<unsigned>("nWorkers");
        for (unsigned nWorkers : { 1u, 4u }) {
            auto row = [nWorkers](const char* name) {
                QTest::addRow("%s, %u workers", name, nWorkers) << QString(name) << nWorkers;
            };
            row("one page");
            row("folders, hidden ones, other names");
            row("names that are not UTF-8");
            row("many pages");
            row("tests/site");
            row("tests/check-site");
        }
    }
    void SameBytesAsTheCommand()
    {
        QFETCH(QString, sShape);
        QFETCH(unsigned, nWorkers);
        TempDir dir, out;
        std::string sFolder = dir.Path();
        if (sShape.startsWith("tests/"))
            sFolder = std::string(LINZOR_SOURCE_DIR) + "/" + sShape.toStdString();
        else
            MakeFolder(dir, sShape);
        SummaryControl control;
        const SummaryOutcome outcome
            = WriteFolderSummary(platform::RealFileSystem(), sFolder, out.File("summary.txt"),
                                 nWorkers, control, out.File("summary.html"));
        QCOMPARE(int(outcome.end), int(SummaryOutcome::End::Written));
        QCOMPARE(outcome.nNotRead, size_t(0));
        const std::string sExpected = CommandSummary(platform::RealFileSystem(), sFolder);
        QVERIFY(sExpected.starts_with("Links - HREF: "));
        QCOMPARE(ReadAll(out.File("summary.txt")), sExpected);
        QCOMPARE(outcome.nPages, control.nPages.load());
        QCOMPARE(control.nScanned.load(), outcome.nPages);
        // The page is the command's, written to the same folder.
        QVERIFY(outcome.bPageWritten);
        platform::StringSink unused, err;
        (void)RunReportCommand(
            { "--summary", "--format", "html", "-o", out.File("command.html"), sFolder }, unused,
            err, platform::RealFileSystem());
        const std::string sPage = ReadAll(out.File("summary.html"));
        QVERIFY(sPage.starts_with("<!DOCTYPE html>"));
        QCOMPARE(sPage, ReadAll(out.File("command.html")));
        // Nothing but the summary and its page is left beside them.
        QCOMPARE(out.Names(),
                 (std::vector<std::string> { "command.html", "summary.html", "summary.txt" }));
    }

    // A page that cannot be read adds nothing, as in the command, and is counted.
    void PageNotReadIsLeftOutAndCounted()
    {
        TempDir dir, out;
        for (const char* name : { "a.html", "b.html", "c.html" })
            dir.Write(name, "<a href=\"" + std::string(name) + "\">");
        platform::FaultyFileSystem faulty;
        faulty.FailOn(platform::FaultyFileSystem::Op::ReadFile, "b.html");
        SummaryControl control;
        const SummaryOutcome outcome
            = WriteFolderSummary(faulty, dir.Path(), out.File("summary.txt"), 1, control);
        QCOMPARE(int(outcome.end), int(SummaryOutcome::End::Written));
        QCOMPARE(outcome.nPages, size_t(3));
        QCOMPARE(outcome.nNotRead, size_t(1));
        const std::string sSummary = ReadAll(out.File("summary.txt"));
        QCOMPARE(sSummary, CommandSummary(faulty, dir.Path()));
        QVERIFY(sSummary.find("a.html") != std::string::npos);
        QVERIFY(sSummary.find("b.html") == std::string::npos);
    }

    // Each of these ends writes nothing: the old summary stays as it was.
    void NothingWritten_data()
    {
        QTest::addColumn<QString>("sCase");
        QTest::addColumn<int>("end");
        using End = SummaryOutcome::End;
        QTest::newRow("no page in the folder") << "no page" << int(End::NoPage);
        QTest::newRow("no page readable") << "none readable" << int(End::NoneRead);
        QTest::newRow("the summary not writable") << "not writable" << int(End::WriteFailed);
        QTest::newRow("stopped before it began") << "stopped before" << int(End::Stopped);
        QTest::newRow("stopped while the pages are read") << "stopped" << int(End::Stopped);
    }
    void NothingWritten()
    {
        QFETCH(QString, sCase);
        QFETCH(int, end);
        TempDir dir, out;
        if (sCase == "no page")
            dir.Write("notes.txt", "<a href=\"x.html\">");
        else
            for (int i = 0; i < 20; ++i)
                dir.Write(std::to_string(i) + ".html", "<a href=\"x.html\">");
        out.Write("summary.txt", "old summary");
        SummaryControl control;
        StoppingDisk disk(control, sCase == "stopped" ? 3 : 1000);
        if (sCase == "none readable")
            disk.FailOn(platform::FaultyFileSystem::Op::ReadFile, ".html");
        if (sCase == "not writable")
            disk.FailOn(platform::FaultyFileSystem::Op::Rename, "summary.txt");
        if (sCase == "stopped before")
            control.bStop = true;
        const SummaryOutcome outcome
            = WriteFolderSummary(disk, dir.Path(), out.File("summary.txt"), 1, control);
        QCOMPARE(int(outcome.end), end);
        QCOMPARE(ReadAll(out.File("summary.txt")), std::string("old summary"));
        QCOMPARE(out.Names(), std::vector<std::string> { "summary.txt" });
        if (sCase == "not writable")
            QVERIFY2(outcome.status.ToString().find("summary.txt") != std::string::npos,
                     outcome.status.ToString().c_str());
        if (sCase == "stopped")
            QCOMPARE(disk.Calls(platform::FaultyFileSystem::Op::ReadFile), 3);
    }
};

QTEST_APPLESS_MAIN(FolderSummary_test)
#include "FolderSummary_test.moc"
