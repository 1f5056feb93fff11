#pragma once
// The summary of the pages below a folder, as the window makes it for a dropped folder: the
// bytes "linzor-report --summary FOLDER" writes on standard output (the German text form), the
// pages found, scanned and counted the same way, written whole over a file ("summary.txt"
// beside "log.txt") as the report is: the old file is replaced at once or stays as it was.
// Besides, when asked, the same summary as the page "--format html" writes ("summary.html"),
// replaced the same way once the text is written; the text stands when it cannot be.
//
// The run is meant for a thread of its own: it reports how far it has come, and stops soon
// after it is asked to (a page being scanned is finished first; the search of the folder runs
// to its end), leaving the old file as it was.

#include "platform/FileSystem.h"
#include "platform/Status.h"

#include <atomic>
#include <cstddef>
#include <string>

// Shared between the run and whoever watches it: how far it has come, and the request to stop.
struct SummaryControl
{
    enum class Phase { Searching, Scanning, Writing };
    std::atomic<Phase> phase { Phase::Searching };
    std::atomic<size_t> nPages { 0 }; // found, once the search is done
    std::atomic<size_t> nScanned { 0 }; // pages done, in their order
    std::atomic<bool> bStop { false };

    void Reset()
    {
        phase = Phase::Searching;
        nPages = 0;
        nScanned = 0;
        bStop = false;
    }
};

// How a run ended.
struct SummaryOutcome
{
    enum class End {
        Written, // the summary replaced the file (some pages may not have been read)
        Stopped, // asked to stop: nothing written
        NoPage, // the folder holds no page: nothing written
        NoneRead, // not one of its pages could be read: nothing written
        SummaryFailed, // a sorted run could not be read back (status): nothing written
        WriteFailed, // the file could not be replaced (status); the old one stays
    };
    End end = End::Written;
    size_t nPages = 0; // pages found
    size_t nNotRead = 0; // of which could not be read, were too rich to count, or vanished
    size_t nFoldersNotRead = 0; // folders below that could not be read
    platform::Status status;
    // Written: the page was written too (asked for, and its file replaced).
    bool bPageWritten = false;
};

// Summarises the pages below sFolder into sSummaryPath, on nWorkers threads (0: one per core,
// as the command takes them), and into the page sPagePath unless it is empty. Pages are read
// from disk, and the files written there.
SummaryOutcome WriteFolderSummary(platform::FileSystem& disk, const std::string& sFolder,
                                  const std::string& sSummaryPath, unsigned nWorkers,
                                  SummaryControl& control, const std::string& sPagePath = {});
