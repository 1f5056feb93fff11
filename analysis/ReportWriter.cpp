#include "analysis/ReportWriter.h"

#include "analysis/Findings.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramInfo.h"
#include "text/Text.h"

#include <algorithm>

namespace report {

void WriteHead(std::string& sOut, std::string_view sInFile)
{
    sOut += "== ";
    sOut += platform::ProductName();
    sOut += " v";
    sOut += text::DecimalText(platform::VersionMajor());
    sOut += ".";
    sOut += platform::FormatTwoDigits(platform::VersionMinor());
    sOut += " Logfile ==";
    sOut += kLineEnd;
    sOut += kLineEnd;
    sOut += "Datei: ";
    sOut += sInFile;
    sOut += kLineEnd;
}

void WriteCountedSection(std::string& sOut, const std::vector<CountedTarget>& list,
                         std::string_view sTitle)
{
    sOut += kRuleEquals;
    sOut += kLineEnd;
    sOut += sTitle;
    sOut += text::DecimalText(static_cast<int64_t>(list.size()));
    sOut += kLineEnd;
    if (list.empty())
        return;
    sOut += kRuleDashes;
    sOut += kLineEnd;
    size_t nWidth = 1;
    for (const CountedTarget& t : list)
        nWidth = std::max(nWidth, text::DecimalText(t.nCount).size());
    for (const CountedTarget& t : list) {
        const std::string sCount = text::DecimalText(t.nCount);
        sOut.append(nWidth - sCount.size(), ' ');
        sOut += sCount;
        sOut += "x ";
        sOut += t.sTarget;
        sOut += kLineEnd;
    }
}

size_t CountedSectionRoom(int32_t nEntries, size_t nTextBytes)
{
    constexpr size_t kTitle = 32;
    constexpr size_t kCount = 10; // a count of tags fits 32 bits
    const size_t nHead
        = kRuleEquals.size() + kTitle + kCount + kRuleDashes.size() + 3 * kLineEnd.size();
    const size_t nLine = kCount + 2 + kLineEnd.size(); // blanks and tag, "x ", line end
    return nHead + static_cast<size_t>(std::max(nEntries, 0)) * nLine + nTextBytes;
}

namespace {

void WriteScripts(std::string& sOut, const Findings& findings)
{
    sOut += kRuleEquals;
    sOut += kLineEnd;
    sOut += "Java - SCRIPT:";
    if (!findings.bScriptTags) {
        sOut += " 0";
        return;
    }
    sOut += kLineEnd;
    sOut += kRuleDashes;
    if (findings.scripts.empty()) {
        sOut += kLineEnd;
        sOut += "[Code]";
        return;
    }
    for (const ScriptEntry& e : findings.scripts) {
        sOut += kLineEnd;
        if (e.kind == ScriptEntry::Kind::Source) {
            sOut += "-> ";
            sOut += e.sText;
        } else {
            sOut += "   function ";
            sOut += e.sText;
            sOut += "(";
            sOut += e.sParameters;
            sOut += ")";
        }
    }
}

} // namespace

void WriteReport(const Findings& findings, std::string& sOut)
{
    sOut.clear();
    WriteHead(sOut, findings.sFile);
    if (findings.outcome == PageOutcome::NotFound) {
        sOut += "Nicht gefunden";
        return;
    }
    sOut += "Länge: ";
    sOut += platform::FormatThousands(findings.nLength);
    sOut += " Byte";
    if (findings.outcome == PageOutcome::Empty) {
        sOut += "; kein Scan möglich, da leere Datei";
        return;
    }
    if (findings.outcome == PageOutcome::TooLarge) {
        sOut += "; kein Scan durchgeführt, da > 1 Mb";
        return;
    }
    sOut += kLineEnd;
    WriteCountedSection(sOut, findings.links, "Links - HREF: ");
    WriteCountedSection(sOut, findings.images, "Bilder - IMG: ");
    WriteCountedSection(sOut, findings.css, "CSS - URL: ");
    WriteScripts(sOut, findings);
}

} // namespace report
