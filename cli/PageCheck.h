#pragma once
// The site check as a step of a page's run (--check). The check reads a page by its own rule
// (check/ReadWhole.h: exactly the path given, up to 64 MiB), whatever the other steps make of
// it: a page too rich to report is checked all the same, and one that cannot be read is named
// and counted as not checked, as under --check alone.

#include "analysis/PageList.h"
#include "check/SiteCheck.h"
#include "cli/PageOutput.h"
#include "platform/ContentBlock.h"
#include "platform/PageFiles.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

class PageCheck
{
public:
    // Pages are read from pages.
    PageCheck(platform::PageFiles& pages, SiteCheck& check) : mDisk(pages), mCheck(check) { }

    // Whether the file the page scan reads at sPath, when it finds one, is the one the check
    // reads: both take the path as named, but to the check a path holding a NUL names nothing.
    static bool ReadsAsTheScan(const std::string& sPath);

    // Reads the page into content and checks it; nLength: its bytes. A page checked ahead of its
    // turn (SiteCheck::CheckPagesAhead) is not read again: its kept output is taken. read, when
    // given, is tried first (see SiteCheck::CheckInTurn).
    CheckOutput ReadAndCheck(const PageJob& job, platform::ContentBlock& content, int64_t& nLength,
                             const SiteCheck::TurnRead& read = {});
    // Checks the page from a read made for the scan as well: ReadContent(job.sPath,
    // kMaxCheckBytes, ...) of the regular file found there answered status and nLength, and
    // sContent holds what it read.
    CheckOutput CheckRead(const PageJob& job, const platform::Status& status, int64_t nLength,
                          std::string_view sContent);

    // Takes the check's output into the page's: the worse exit status, its messages after those
    // of the page so far, its lines as the page's part of the output.
    static void AddTo(CheckOutput&& check, PageOutput& page);

private:
    platform::PageFiles& mDisk;
    SiteCheck& mCheck;
};
