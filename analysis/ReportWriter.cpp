#include "analysis/ReportWriter.h"

#include "list/cThesaurus.h"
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

void WriteCountedSection(std::string& sOut, const cThesaurus& list, std::string_view sTitle)
{
    const int32_t n = list.Count();
    sOut += kRuleEquals;
    sOut += kLineEnd;
    sOut += sTitle;
    sOut += text::DecimalText(n);
    sOut += kLineEnd;
    if (n == 0)
        return;
    sOut += kRuleDashes;
    sOut += kLineEnd;
    size_t nWidth = 1;
    for (int32_t i = 0; i < n; ++i)
        nWidth = std::max(nWidth, list.Tag(i).size());
    for (int32_t i = 0; i < n; ++i) {
        const std::string sTag = list.Tag(i);
        sOut.append(nWidth - std::min(nWidth, sTag.size()), ' ');
        sOut += sTag;
        sOut += "x ";
        sOut += list.Entry(i);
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

} // namespace report
