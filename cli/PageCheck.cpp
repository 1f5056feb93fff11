/*
 * Feeds a page to the site check, either through the check's own read or from one already made,
 * and merges the outcome into the page's output.
 */
#include "cli/PageCheck.h"

#include "check/ReadWhole.h"
#include "cli/WorstExit.h"

bool PageCheck::ReadsAsTheScan(const std::string& sPath)
{
    return sPath.find('\0') == std::string::npos;
}

CheckOutput PageCheck::ReadAndCheck(const PageJob& job, platform::ContentBlock& content,
                                    int64_t& nLength, const SiteCheck::TurnRead& read)
{
    return mCheck.CheckInTurn(job, content, nLength, read);
}

CheckOutput PageCheck::CheckRead(const PageJob& job, const platform::Status& status,
                                 int64_t nLength, std::string_view sContent)
{
    std::string sWhy;
    bool bFailed;
    // sContent is looked at only when the read is accepted; otherwise the reason goes into a
    // not-checked result.
    if (!TakeWholeRead(status, nLength, sWhy, bFailed))
        return mCheck.NotChecked(job, sWhy, bFailed);
    return mCheck.CheckPage(job, sContent);
}

void PageCheck::AddTo(CheckOutput&& check, PageOutput& page)
{
    page.nExit = Worse(page.nExit, check.nExit);
    page.sErr += check.sErr;
    // Replaces the page's earlier output, whereas messages are appended.
    page.sOut = std::move(check.sOut);
    page.remote = std::move(check.remote);
}
