#pragma once
// The closing totals of a run of linzor-report as one JSON object (--stats): every count the
// closing lines on standard error give, under English names, and the bytes and URLs the
// progress line counts.

#include "check/SiteCheck.h"
#include "cli/RunProgress.h"

#include <cstdint>
#include <optional>
#include <string>

struct RunTotals
{
    uint64_t nPages = 0; // the pages of the run ("M" of "N von M Seiten nicht gelesen")
    uint64_t nPagesNotRead = 0; // could not be read, or vanished ("N")
    RunProgress::Counts counts; // the pages done, their bytes, the remote URLs
    std::optional<SiteCheck::Totals> check; // --check: the counts of its closing line
    bool bRemote = false; // --remote: the URLs asked and answered
};

// One line: {"pages":M,"pages_done":D,"pages_not_read":N,"bytes":B, with --check
// "pages_checked", "style_sheets", "references", "references_excluded",
// "references_other_scheme", "references_remote", "pages_not_checked",
// "fragments_not_checked", "problems" (an object of the count of every kind by its JSON name),
// with --remote "urls_asked", "urls_answered"}.
std::string StatsJson(const RunTotals& totals);
