#pragma once
// The analysis state of the main window and its run: one HTML file in, the statistics report
// "log.txt" out. The window owns one FileAnalysis for its whole life; runs happen one after
// another, each from a fresh scan.
//
// A run never shows anything itself: the busy pointer and the opening of the finished report go
// through the AnalysisHost, and a failure comes back naming the step that failed, for the caller
// to show. Malformed HTML or CSS is never a failure.

#include "analysis/AnalysisHost.h"
#include "platform/ContentBlock.h"
#include "platform/FileStore.h"
#include "platform/Status.h"

#include <string>
#include <string_view>

// How a run ended: which step failed, if one did, and why.
struct AnalysisResult
{
    enum class Step {
        None, // the report was written and handed to the host
        ReadInput, // the input, found by FileExists, could not be read
        ScanInput, // the input names so much that its report would exceed kMaxReportBytes
        WriteReport, // the report could not be written
    };
    Step failed = Step::None;
    platform::Status status; // the error, with the input's or the report's path

    bool ok() const { return failed == Step::None; }
};

class FileAnalysis
{
public:
    // The page is read from disk, and the report written there.
    FileAnalysis(AnalysisHost& host, platform::FileStore& disk);

    // The report is sProgramFolder + "/log.txt"; no separator is added or removed.
    void InitReportPath(const std::string& sProgramFolder);

    void InFile(std::string sPath);
    const std::string& InFile() const { return mInFile; }
    const std::string& LogFile() const { return mLogFile; }

    // The whole run: busy pointer on, InFile() scanned, its report written over LogFile() (the
    // old report is replaced at once, never left half-written), report handed to the host,
    // pointer off. On failure nothing is opened and the old report stays; the pointer is reset
    // in every case.
    [[nodiscard]] AnalysisResult AnalyzeFile();

    // The content of the last scanned file, line breaks and tabs turned into blanks; a run that
    // does not scan keeps it.
    std::string_view Content() const { return mContent; }

private:
    AnalysisHost& mHost;
    platform::FileStore& mDisk;
    std::string mInFile;
    platform::ContentBlock mContent;
    platform::ContentBlock mSpare; // what the next page is read into
    std::string mLogFile;
    std::string mProgramFolder;
};
