#include "analysis/PageScan.h"

#include "analysis/ReportBudget.h"
#include "analysis/ScriptScanner.h"
#include "analysis/StyleScanner.h"
#include "analysis/TagWalk.h"
#include "analysis/TargetTally.h"
#include "platform/FileExists.h"
#include "text/BlankControls.h"
#include "text/Text.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kScanOperation = "scan";

platform::Status ReportTooLargeError(Findings& findings)
{
    findings.links.clear();
    findings.images.clear();
    findings.css.clear();
    findings.bScriptTags = false;
    findings.scripts.clear();
    return platform::Status::Error(kScanOperation, findings.sFile,
                                   "the report would be larger than " + MaxReportSizeText());
}

// What a page's lists hold, taken out of the scan.
struct Lists
{
    TargetList links;
    TargetList images;
    TargetList css;
};

// The counted lists of the content; throws ReportTooLarge when the budget runs out.
Lists CountTargets(std::string_view sContent, ReportBudget& budget, const OutputMeasure& measure,
                   std::vector<BlockTag>& blockTags)
{
    TargetTally links(budget, measure);
    TargetTally images(budget, measure);
    TargetTally css(budget, measure);
    WalkTags(sContent, links, images, css, blockTags);
    ScanStyles(sContent, blockTags, css);
    return { links.TakeTargets(), images.TakeTargets(), css.TakeTargets() };
}

} // namespace

platform::Status ReadPage(platform::PageFiles& disk, const std::string& sFile, Findings& findings,
                          platform::ContentBlock& content, int64_t nReadBytes, PagePath path,
                          bool bListedPlain)
{
    findings = Findings {};
    findings.sFile = sFile;
    content.Resize(0);
    // The file read is the one found: for BlanksTrimmed, blanks around the path count for
    // neither (the findings keep the path as given, and so does an error).
    const std::string sPath(path == PagePath::BlanksTrimmed ? text::TrimBlanks(sFile) : sFile);
    const int64_t nMaxBytes = std::max(nReadBytes, kMaxScannedBytes);
    int64_t nLength = 0;
    bool bRead = false;
    platform::Status status = platform::Status::Ok();
    if (bListedPlain && platform::MayNameAFile(sPath))
        status = disk.ReadListedContent(sPath, nMaxBytes, content, nLength, bRead);
    if (!bRead) {
        if (!platform::FileExistsAsNamed(disk, sPath))
            return platform::Status::Ok();
        status = disk.ReadContent(sPath, nMaxBytes, content, nLength);
    }
    if (!status.ok())
        return status.WithPath(sFile);
    findings.nLength = nLength;
    findings.outcome = nLength == 0  ? PageOutcome::Empty
        : nLength > kMaxScannedBytes ? PageOutcome::TooLarge
                                     : PageOutcome::Scanned;
    return platform::Status::Ok();
}

platform::Status ScanContent(std::span<char> content, Findings& findings,
                             const OutputMeasure& measure, int64_t nLimit,
                             LargePageGate::Ticket* ticket)
{
    const std::string_view sContent(content.data(), content.size());
    std::string sFile = std::move(findings.sFile);
    RecordPlace record = std::move(findings.record);
    findings = Findings {};
    findings.sFile = std::move(sFile);
    findings.record = std::move(record);
    findings.nLength = static_cast<int64_t>(sContent.size());
    if (sContent.empty()) {
        findings.outcome = PageOutcome::Empty;
        return platform::Status::Ok();
    }
    if (findings.nLength > kMaxScannedBytes) {
        findings.outcome = PageOutcome::TooLarge;
        return platform::Status::Ok();
    }
    findings.outcome = PageOutcome::Scanned;
    text::BlankControlChars(content);

    std::vector<BlockTag> blockTags;
    try {
        // What the output holds whatever the lists: for the report its head, the length line,
        // the section titles.
        ReportBudget budget(nLimit, measure.FixedBytes(findings), ticket);
        Lists lists = CountTargets(sContent, budget, measure, blockTags);
        findings.links = std::move(lists.links);
        findings.images = std::move(lists.images);
        findings.css = std::move(lists.css);
    } catch (const ReportTooLarge&) {
        return ReportTooLargeError(findings);
    }
    findings.bScriptTags = ScanScripts(sContent, blockTags, findings.scripts);
    // The budget knew the lists exactly; the scripts come on top.
    return RefuseIfTooLarge(findings, measure, nLimit);
}

platform::Status RefuseIfTooLarge(Findings& findings, const OutputMeasure& measure, int64_t nLimit)
{
    if (measure.PageBytes(findings) > nLimit)
        return ReportTooLargeError(findings);
    return platform::Status::Ok();
}

bool IsReportTooLarge(const platform::Status& status)
{
    // Reading a page never names this operation.
    return !status.ok() && status.Operation() == kScanOperation;
}

platform::Status ScanPage(platform::PageFiles& disk, const std::string& sFile, Findings& findings,
                          const OutputMeasure& measure, int64_t nLimit,
                          LargePageGate::Ticket* ticket)
{
    // One block per thread, used again for its next page: a fresh block of a large page would
    // be faulted in (and its huge page cleared) for every scan. It holds at most the longest
    // page scanned (kMaxScannedBytes), and the findings keep no view of it.
    thread_local platform::ContentBlock content;
    if (platform::Status status = ReadPage(disk, sFile, findings, content); !status.ok())
        return status;
    if (findings.outcome != PageOutcome::Scanned)
        return platform::Status::Ok();
    return ScanContent(content, findings, measure, nLimit, ticket);
}
