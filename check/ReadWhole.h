#pragma once
// How the site check reads a page or a style sheet: whole, up to kMaxCheckBytes, and only a
// regular file; otherwise the reason why not, in the words its messages use. A caller that reads
// pages for the check itself reads them with ReadWhole, so that it takes and refuses the same.

#include "analysis/ReportBudget.h"
#include "platform/ContentBlock.h"
#include "platform/PageFiles.h"
#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

// The most bytes of a page read, and of check output one page may give: the output limit of a
// page's report.
inline constexpr int64_t kMaxCheckBytes = kMaxReportBytes;
// Why a file larger than that is not read: "größer als 64 MiB".
inline std::string TooLargeToCheck()
{
    return "größer als " + MaxReportSizeText();
}

// Whether sPath names a file of any kind, and which. A path holding a NUL (decoded from a
// reference) names none: the system call would see a shorter path.
bool ExistsOnDisk(platform::PathKinds& disk, const std::string& sPath, platform::FileKind& kind);

// Reads the regular file at sPath, of at most kMaxCheckBytes, into content. False, with sWhy,
// when it is not read: "nicht gefunden", "ein Ordner", "keine gewöhnliche Datei",
// TooLargeToCheck() ("größer als 64 MiB"), or "nicht lesbar: " and the error, when bFailed is set
// too (a failure, not a file that is not a page).
bool ReadWhole(platform::PageFiles& disk, const std::string& sPath, platform::ContentBlock& content,
               std::string& sWhy, bool& bFailed);

// The end of ReadWhole, for a caller that found sPath a regular file and read it for the check
// and for others at once: what ReadContent(sPath, kMaxCheckBytes, ...) answering status and
// nLength means to the check, as ReadWhole says it.
bool TakeWholeRead(const platform::Status& status, int64_t nLength, std::string& sWhy,
                   bool& bFailed);

// A worker keeps its block for the next page, unless this one made it large: then every worker
// would hold its largest page to the end. Clears content when it holds more than the size at
// which the file layer maps a block of its own (such a block is a whole huge page in memory
// however little of it is used, and a worker has two: its page and the pages it reads for
// fragments).
void ReleaseIfLarge(platform::ContentBlock& content);
