#include "analysis/FileAnalysis.h"

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"

#include <utility>

namespace {

// Resets the busy pointer however the run ends.
class BusyPointer
{
public:
    explicit BusyPointer(AnalysisHost& host) : mHost(host) { mHost.SetBusy(true); }
    ~BusyPointer() { mHost.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    AnalysisHost& mHost;
};

} // namespace

FileAnalysis::FileAnalysis(AnalysisHost& host, platform::FileStore& disk) : mHost(host), mDisk(disk)
{ }

void FileAnalysis::InitReportPath(const std::string& sProgramFolder)
{
    mProgramFolder = sProgramFolder;
    mLogFile = sProgramFolder + "/log.txt";
}

void FileAnalysis::InFile(std::string sPath)
{
    mInFile = std::move(sPath);
}

AnalysisResult FileAnalysis::AnalyzeFile()
{
    using Step = AnalysisResult::Step;
    BusyPointer busy(mHost);
    Findings findings;
    // The page is read into the spare block, which becomes the content once the page is to be
    // scanned: the block of the content before is the next run's spare, so that no run maps and
    // faults in a block of its own. The window's path is taken as its FileExists takes
    // it: blanks around it count for nothing.
    if (platform::Status status
        = ReadPage(mDisk, mInFile, findings, mSpare, kMaxScannedBytes, PagePath::BlanksTrimmed);
        !status.ok())
        return { Step::ReadInput, status };
    if (findings.outcome == PageOutcome::Scanned) {
        std::swap(mContent, mSpare);
        if (platform::Status status = ScanContent(mContent, findings, report::Measure());
            !status.ok())
            return { Step::ScanInput, status };
    }
    std::string sReport;
    report::WriteReport(findings, sReport);
    // Written whole beside the old report and renamed over it: a link in the report's place is
    // replaced, not followed, and no reader ever sees half a report.
    if (platform::Status status = platform::ReplaceFile(mDisk, mLogFile, sReport); !status.ok())
        return { Step::WriteReport, status };
    mHost.OpenDocument(mProgramFolder, "log.txt");
    return {};
}
