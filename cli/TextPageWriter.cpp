#include "cli/TextPageWriter.h"

#include "analysis/ReportWriter.h"
#include "analysis/SinkWriter.h"

const OutputMeasure& TextPageWriter::Measure() const
{
    return report::Measure();
}

bool TextPageWriter::WritePage(const Findings& findings, bool bFramed,
                               platform::ByteSink& sink) const
{
    if (!bFramed)
        return report::WriteReport(findings, sink);
    bool bOk = sink.Write("==> ");
    bOk = sink.Write(findings.sFile) && bOk;
    bOk = sink.Write(" <==\r\n") && bOk;
    bOk = report::WriteReport(findings, sink) && bOk;
    return sink.Write("\r\n") && bOk;
}

bool TextPageWriter::WriteRefused(const Findings&, platform::ByteSink&) const
{
    return true;
}

void TextPageWriter::AppendMissing(const MissingReference& m, std::string& sOut) const
{
    sOut += m.sPage + ": Ziel fehlt: " + m.sTarget + " (gesucht: " + m.sPath + ")\n";
}

bool TextPageWriter::WriteInventory(const SiteInventory& inventory, platform::ByteSink& sink) const
{
    std::string sText;
    inventory.WriteText(sText);
    return sink.Write(sText);
}
