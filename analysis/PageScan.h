#pragma once
// One page in, its findings out: reads the file under sFile (exactly that path, blanks around it
// included, as FileExistsAsNamed finds it), scans it when it is neither empty nor too long, and
// fills findings, which it replaces whole. Thread-safe: runs on different pages may go on at
// once.
//
// A missing page is not a failure (outcome NotFound). The result is an error only when the page
// that exists cannot be read, or when what it names would make its output, as measure lays it
// out (the German report: report::Measure()), larger than nLimit bytes: such a page is given up
// as soon as that is certain, before its texts take much more memory than that.

#include "analysis/Findings.h"
#include "analysis/OutputMeasure.h"
#include "analysis/ReportBudget.h"
#include "platform/ContentBlock.h"
#include "platform/PageFiles.h"
#include "platform/Status.h"

#include <cstdint>
#include <span>
#include <string>

//
// ticket, when given, hears of the output's growth while the page is scanned (LargePageGate).
// The page is read from disk.
[[nodiscard]] platform::Status ScanPage(platform::PageFiles& disk, const std::string& sFile,
                                        Findings& findings, const OutputMeasure& measure,
                                        int64_t nLimit = kMaxReportBytes,
                                        LargePageGate::Ticket* ticket = nullptr);

// True for the error of a page whose output would exceed its limit (the other errors are
// failures to read the page).
bool IsReportTooLarge(const platform::Status& status);

// The two steps of ScanPage, for callers that tell a failure to read from a page too rich to
// report, or that keep the content.
//
// How ReadPage takes the path it is given: exactly as named (linzor-report, the Python module,
// the pages a walk found), or with the blanks around it left out as the window's FileExists
// does (the path keeps them in the findings and in an error all the same).
enum class PagePath { AsNamed, BlanksTrimmed };

// ReadPage: findings get sFile, its outcome (Scanned meaning "to be scanned") and its length,
// and content the page's bytes when it is to be scanned (in a block the file layer provides).
// Fails only when the page, found by FileExistsAsNamed (FileExists for BlanksTrimmed), cannot
// be read. nReadBytes: a caller that needs the bytes of longer pages too (up to nReadBytes) has
// them read at once; they are still not scanned. bListedPlain: a walk listed the page as a regular
// file of its own, so that it is read without asking its kind first when it still is one (the
// answers are the same).
[[nodiscard]] platform::Status ReadPage(platform::PageFiles& disk, const std::string& sFile,
                                        Findings& findings, platform::ContentBlock& content,
                                        int64_t nReadBytes = kMaxScannedBytes,
                                        PagePath path = PagePath::AsNamed,
                                        bool bListedPlain = false);
// ScanContent: the findings of a page whose bytes are content; findings.sFile is kept, the
// rest replaced. content is left with CR, LF and TAB turned into blanks
// (text::BlankControlChars): the text the scanners read. Fails only when the output would exceed
// nLimit; the lists of findings are then empty (and the page's outcome Scanned).
[[nodiscard]] platform::Status ScanContent(std::span<char> content, Findings& findings,
                                           const OutputMeasure& measure,
                                           int64_t nLimit = kMaxReportBytes,
                                           LargePageGate::Ticket* ticket = nullptr);

// The exact check that ends ScanContent, for an output of the page other than the one it was
// scanned for: fails as ScanContent does when the page's output, as measure lays it out, would
// be larger than nLimit bytes; the lists of findings are then empty. The cost is that of
// writing the output once.
[[nodiscard]] platform::Status RefuseIfTooLarge(Findings& findings, const OutputMeasure& measure,
                                                int64_t nLimit = kMaxReportBytes);
