#include "cli/RecordRun.h"

#include "cli/CommandMessage.h"
#include "cli/PageRun.h"
#include "pool/PageBounds.h"
#include "warc/RecordPage.h"

#include <span>

PageOutput Damage(const std::string& sPath, int64_t nOffset, const std::string& sWhat)
{
    PageOutput page;
    page.sErr = MessageLine(
        { "WARC-Satz nicht lesbar: ", sPath, " bei Byte ", std::to_string(nOffset), ": ", sWhat });
    page.nExit = kExitFailed;
    page.bFailed = true;
    return page;
}

PageOutput Unreadable(const platform::Status& status)
{
    PageOutput page;
    page.sErr = MessageLine({ "Datei nicht lesbar: ", status.ToString() });
    page.nExit = kExitFailed;
    page.bFailed = true;
    return page;
}

RecordOutput RunRecord(const warc::ArchiveRecord& record, const std::string& sPath, PageRun& run)
{
    RecordOutput output;
    thread_local std::string sPayload;
    std::string sWhy;
    switch (warc::PageOfRecord(record, sPayload, sWhy)) {
    case warc::RecordKind::Other:
        break;
    case warc::RecordKind::Damaged:
        output.page = Damage(sPath, record.nOffset, record.header.sUri + ": " + sWhy);
        output.bPage = true;
        break;
    case warc::RecordKind::Page: {
        PageJob job;
        job.sPath = record.header.sUri;
        job.sRelative = job.sPath;
        const RecordPlace place { record.header.sDate, record.nOffset, record.nLength };
        output.page = run.RunRecord(job, std::span<char>(sPayload), place);
        output.bPage = true;
        break;
    }
    }
    // A large payload's memory goes back; an ordinary one's is used again.
    if (sPayload.capacity() > static_cast<size_t>(kLargePageBytes))
        sPayload = std::string();
    return output;
}
