#include "analysis/PageScan.h"

#include "analysis/FileAnalysis.h"

namespace {

class NoWindow : public AnalysisHost
{
public:
    void SetBusy(bool) override { }
    void OpenDocument(const std::string&, const std::string&) override { }
};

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
    findings.links = analysis.Links();
    findings.images = analysis.Images();
    findings.css = analysis.Css();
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
