#include "analysis/ReportWriter.h"

#include "analysis/Findings.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramInfo.h"
#include "text/Text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace report {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kRuleEquals = "========================================"; // 40
constexpr std::string_view kRuleDashes = "--------------------"; // 20
constexpr std::string_view kNotFound = "Nicht gefunden";
constexpr std::string_view kLength = "Länge: ";
constexpr std::string_view kBytes = " Byte";
constexpr std::string_view kEmpty = "; kein Scan möglich, da leere Datei";
constexpr std::string_view kTooLarge = "; kein Scan durchgeführt, da > 1 Mb";
constexpr std::string_view kLinks = "Links - HREF: ";
constexpr std::string_view kImages = "Bilder - IMG: ";
constexpr std::string_view kCss = "CSS - URL: ";
constexpr std::string_view kScripts = "Java - SCRIPT:";
constexpr std::string_view kNoScripts = " 0";
constexpr std::string_view kNoEntries = "[Code]";
constexpr std::string_view kSourceMark = "-> ";
constexpr std::string_view kFunctionMark = "   function ";

// "== Linzor v1.01 Logfile ==", CR LF, an empty line, "Datei: " and the path, CR LF.
std::string Head(std::string_view sInFile)
{
    std::string s = "== ";
    s += platform::ProductName();
    s += " v";
    s += text::DecimalText(platform::VersionMajor());
    s += ".";
    s += platform::FormatTwoDigits(platform::VersionMinor());
    s += " Logfile ==";
    s += kLineEnd;
    s += kLineEnd;
    s += "Datei: ";
    s += sInFile;
    s += kLineEnd;
    return s;
}

size_t DigitsOf(int64_t n)
{
    return text::DecimalText(n).size();
}

// The counts right-align to the widest, at least one character.
size_t CountWidth(const std::vector<CountedTarget>& list)
{
    int64_t nMax = 0;
    for (const CountedTarget& t : list)
        nMax = std::max(nMax, t.nCount);
    return DigitsOf(nMax);
}

size_t CountedSize(const std::vector<CountedTarget>& list, std::string_view sTitle)
{
    size_t n = kRuleEquals.size() + kLineEnd.size() + sTitle.size()
        + DigitsOf(static_cast<int64_t>(list.size())) + kLineEnd.size();
    if (list.empty())
        return n;
    n += kRuleDashes.size() + kLineEnd.size();
    const size_t nWidth = CountWidth(list);
    for (const CountedTarget& t : list)
        n += nWidth + 2 + t.sTarget.size() + kLineEnd.size();
    return n;
}

void WriteCounted(std::string& sOut, const std::vector<CountedTarget>& list,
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
    const size_t nWidth = CountWidth(list);
    for (const CountedTarget& t : list) {
        const std::string sCount = text::DecimalText(t.nCount);
        sOut.append(nWidth - sCount.size(), ' ');
        sOut += sCount;
        sOut += "x ";
        sOut += t.sTarget;
        sOut += kLineEnd;
    }
}

size_t ScriptsSize(const Findings& findings)
{
    size_t n = kRuleEquals.size() + kLineEnd.size() + kScripts.size();
    if (!findings.bScriptTags)
        return n + kNoScripts.size();
    n += kLineEnd.size() + kRuleDashes.size();
    if (findings.scripts.empty())
        return n + kLineEnd.size() + kNoEntries.size();
    for (const ScriptEntry& e : findings.scripts) {
        n += kLineEnd.size();
        if (e.kind == ScriptEntry::Kind::Source)
            n += kSourceMark.size() + e.sText.size();
        else
            n += kFunctionMark.size() + e.sText.size() + 1 + e.sParameters.size() + 1;
    }
    return n;
}

void WriteScripts(std::string& sOut, const Findings& findings)
{
    sOut += kRuleEquals;
    sOut += kLineEnd;
    sOut += kScripts;
    if (!findings.bScriptTags) {
        sOut += kNoScripts;
        return;
    }
    sOut += kLineEnd;
    sOut += kRuleDashes;
    if (findings.scripts.empty()) {
        sOut += kLineEnd;
        sOut += kNoEntries;
        return;
    }
    for (const ScriptEntry& e : findings.scripts) {
        sOut += kLineEnd;
        if (e.kind == ScriptEntry::Kind::Source) {
            sOut += kSourceMark;
            sOut += e.sText;
        } else {
            sOut += kFunctionMark;
            sOut += e.sText;
            sOut += "(";
            sOut += e.sParameters;
            sOut += ")";
        }
    }
}

} // namespace

size_t ReportSize(const Findings& findings)
{
    size_t n = Head(findings.sFile).size();
    if (findings.outcome == PageOutcome::NotFound)
        return n + kNotFound.size();
    n += kLength.size() + platform::FormatThousands(findings.nLength).size() + kBytes.size();
    if (findings.outcome == PageOutcome::Empty)
        return n + kEmpty.size();
    if (findings.outcome == PageOutcome::TooLarge)
        return n + kTooLarge.size();
    return n + kLineEnd.size() + CountedSize(findings.links, kLinks)
        + CountedSize(findings.images, kImages) + CountedSize(findings.css, kCss)
        + ScriptsSize(findings);
}

void WriteReport(const Findings& findings, std::string& sOut)
{
    sOut.clear();
    // The report in one block: grown by doubling, it would be copied several times and touch
    // about twice its size, each new page a fault in a fresh process.
    sOut.reserve(ReportSize(findings));
    sOut += Head(findings.sFile);
    if (findings.outcome == PageOutcome::NotFound) {
        sOut += kNotFound;
        return;
    }
    sOut += kLength;
    sOut += platform::FormatThousands(findings.nLength);
    sOut += kBytes;
    if (findings.outcome == PageOutcome::Empty) {
        sOut += kEmpty;
        return;
    }
    if (findings.outcome == PageOutcome::TooLarge) {
        sOut += kTooLarge;
        return;
    }
    sOut += kLineEnd;
    WriteCounted(sOut, findings.links, kLinks);
    WriteCounted(sOut, findings.images, kImages);
    WriteCounted(sOut, findings.css, kCss);
    WriteScripts(sOut, findings);
}

} // namespace report
