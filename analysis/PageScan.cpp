#include "analysis/PageScan.h"

#include "analysis/FileAnalysis.h"
#include "text/Text.h"

namespace {

class NoWindow : public AnalysisHost
{
public:
    void SetBusy(bool) override { }
    void OpenDocument(const std::string&, const std::string&) override { }
};

std::vector<CountedTarget> CountedOf(const cThesaurus& list)
{
    std::vector<CountedTarget> out;
    out.reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back({ list.Entry(i), static_cast<int64_t>(text::LeadingNumber(list.Tag(i))) });
    return out;
}

} // namespace

platform::Status ScanPage(const std::string& sFile, Findings& findings)
{
    NoWindow host;
    FileAnalysis analysis(host);
    analysis.InitLists();
    analysis.InFile(sFile);
    std::string sReport;
    ReportOutcome outcome = ReportOutcome::NotFound;
    findings = Findings {};
    findings.sFile = sFile;
    if (platform::Status status = analysis.BuildReport(sReport, outcome); !status.ok())
        return status;
    if (outcome == ReportOutcome::NotFound)
        return platform::Status::Ok();
    findings.nLength = analysis.InLen();
    if (outcome == ReportOutcome::NotScanned) {
        findings.outcome = findings.nLength == 0 ? PageOutcome::Empty : PageOutcome::TooLarge;
        return platform::Status::Ok();
    }
    findings.outcome = PageOutcome::Scanned;
    findings.links = CountedOf(analysis.Links());
    findings.images = CountedOf(analysis.Images());
    findings.css = CountedOf(analysis.Css());
    findings.bScriptTags = analysis.ScriptTagsFound();
    const cThesaurus& scripts = analysis.Scripts(); // unsorted after the run: order found
    for (int32_t i = 0; i < scripts.Count(); ++i) {
        const std::string sEntry = scripts.Entry(i);
        if (sEntry.starts_with("-> "))
            findings.scripts.push_back({ ScriptEntry::Kind::Source, sEntry.substr(3), {} });
        else
            findings.scripts.push_back(
                { ScriptEntry::Kind::Function, sEntry.substr(9), scripts.Tag(i) });
    }
    return platform::Status::Ok();
}
