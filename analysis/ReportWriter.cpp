/*
 * Turns the findings of one page into the report text, and computes that text's length without
 * building it. WriteReportTo fixes the layout as one template; the public writers run it over a
 * string, a byte sink, or a byte sink whose page-derived texts are escaped. ReportSize follows the
 * same branches and adds up lengths, so a change to the layout has to be made on both sides. Its
 * result sizes the string's block in advance and, through GermanReportMeasure, feeds the budget of
 * the page scan. The outcomes NotFound, Empty and TooLarge end the report before the lists.
 */
#include "analysis/ReportWriter.h"

#include "analysis/Findings.h"
#include "analysis/SinkWriter.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramInfo.h"
#include "text/ControlEscape.h"
#include "text/Text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace report {

namespace {

// These texts are shared by the writing and the measuring functions, so a new wording changes both
// at once. Their size() counts bytes: in UTF-8 "Länge: " has 7 characters but 8 bytes.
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
// Without the trailing blank of the titles above: no number follows when SCRIPT tags were met, and
// kNoScripts brings its own blank for "Java - SCRIPT: 0".
constexpr std::string_view kScripts = "Java - SCRIPT:";
constexpr std::string_view kNoScripts = " 0";
// Takes the place of the entries when SCRIPT tags were met but none gave a source or function.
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

// Measured on the very text the writer would append, so width and output cannot disagree.
size_t DigitsOf(int64_t n)
{
    return text::DecimalText(n).size();
}

// The counts right-align to the widest, at least one character.
size_t CountWidth(const TargetList& list)
{
    // Starting at 0 makes an empty list measure as "0", one character wide.
    int64_t nMax = 0;
    for (const CountedTarget& t : list)
        nMax = std::max(nMax, t.nCount);
    return DigitsOf(nMax);
}

// The length of what WriteCounted writes for the same list and title. With the counts 12 and 3 for
// "a" and "bc" the width is 2, and the lines "12x a" and " 3x bc" take 7 and 8 bytes with their
// line ends.
size_t CountedSize(const TargetList& list, std::string_view sTitle)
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

// Where a report is written: a text grown in place, or a byte sink in pieces.
class StringOut
{
public:
    // Keeps a reference, so the string must outlive this object.
    explicit StringOut(std::string& s) : mOut(s) { }
    void Append(std::string_view s) { mOut += s; }
    void Append(char c) { mOut += c; }
    void Fill(size_t n, char c) { mOut.append(n, c); }

private:
    std::string& mOut;
};

// Where a report is written for a terminal: a byte sink in pieces, the texts taken from the page
// shown with their control bytes escaped.
class ShownOut
{
public:
    explicit ShownOut(platform::ByteSink& sink) : mOut(sink) { }
    void Append(std::string_view s) { mOut.Append(s); }
    void Append(char c) { mOut.Append(c); }
    void Fill(size_t n, char c) { mOut.Fill(n, c); }
    // Escapes one text at a time, so the line ends the report itself puts between texts are not
    // touched.
    void AppendTaken(std::string_view s) { mOut.Append(text::EscapeControls(s)); }
    bool Finish() { return mOut.Finish(); }

private:
    SinkWriter mOut;
};

// A text taken from the page: byte for byte, but escaped where a terminal shows it.
template<class Out> void AppendTaken(Out& out, std::string_view s)
{
    out.Append(s);
}
// Overload resolution prefers this one for a ShownOut. Without it the template above would still
// compile and send the page's control bytes to the terminal unescaped.
void AppendTaken(ShownOut& out, std::string_view s)
{
    out.AppendTaken(s);
}

// The head, with the page's path taken as AppendTaken takes it.
template<class Out> void AppendHead(Out& out, std::string_view sFile)
{
    out.Append(Head(sFile));
}
// The path is escaped before Head builds its lines; escaping the finished head would also hit the
// head's own CR LF.
void AppendHead(ShownOut& out, std::string_view sFile)
{
    out.Append(Head(text::EscapeControls(sFile)));
}

// One block of the report: rule, title with the number of entries, and, unless the list is empty,
// a dashed line and one line per target. CountedSize must add up the same pieces.
template<class Out> void WriteCounted(Out& out, const TargetList& list, std::string_view sTitle)
{
    out.Append(kRuleEquals);
    out.Append(kLineEnd);
    out.Append(sTitle);
    out.Append(text::DecimalText(static_cast<int64_t>(list.size())));
    out.Append(kLineEnd);
    if (list.empty())
        return;
    out.Append(kRuleDashes);
    out.Append(kLineEnd);
    const size_t nWidth = CountWidth(list);
    for (const CountedTarget& t : list) {
        const std::string sCount = text::DecimalText(t.nCount);
        // nWidth comes from the largest count in this list, so the unsigned subtraction does not
        // wrap. With a largest count of 120, a count of 7 gets two blanks in front.
        out.Fill(nWidth - sCount.size(), ' ');
        out.Append(sCount);
        out.Append("x ");
        AppendTaken(out, t.sTarget);
        out.Append(kLineEnd);
    }
}

// The length of what WriteScripts writes, branch for branch. A function "f" with the parameters
// "a, b" adds 21 bytes: 2 for the line end, 12 for the mark, 1 for the name, 4 for the parameters
// and 2 for the parentheses.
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

// The last block of the report. Each line end goes before an entry, not after it, which is what
// keeps the report from ending with one.
template<class Out> void WriteScripts(Out& out, const Findings& findings)
{
    out.Append(kRuleEquals);
    out.Append(kLineEnd);
    out.Append(kScripts);
    // Two different kinds of nothing: no SCRIPT tag at all gives " 0" on the title line, while
    // tags without entries give "[Code]" below the dashes.
    if (!findings.bScriptTags) {
        out.Append(kNoScripts);
        return;
    }
    out.Append(kLineEnd);
    out.Append(kRuleDashes);
    if (findings.scripts.empty()) {
        out.Append(kLineEnd);
        out.Append(kNoEntries);
        return;
    }
    for (const ScriptEntry& e : findings.scripts) {
        out.Append(kLineEnd);
        if (e.kind == ScriptEntry::Kind::Source) {
            out.Append(kSourceMark);
            AppendTaken(out, e.sText);
        } else {
            out.Append(kFunctionMark);
            AppendTaken(out, e.sText);
            out.Append("(");
            AppendTaken(out, e.sParameters);
            out.Append(")");
        }
    }
}

// Out needs Append for texts and characters, and Fill; the calls to AppendHead and AppendTaken
// pick the escaping variant at compile time. Finishing a sink is left to the caller.
template<class Out> void WriteReportTo(const Findings& findings, Out& out)
{
    AppendHead(out, findings.sFile);
    // A page not found has no length line: the message follows the head directly.
    if (findings.outcome == PageOutcome::NotFound) {
        out.Append(kNotFound);
        return;
    }
    out.Append(kLength);
    out.Append(platform::FormatThousands(findings.nLength));
    out.Append(kBytes);
    if (findings.outcome == PageOutcome::Empty) {
        out.Append(kEmpty);
        return;
    }
    if (findings.outcome == PageOutcome::TooLarge) {
        out.Append(kTooLarge);
        return;
    }
    // The length line is ended here and not earlier, since the outcomes above put their remark on
    // that same line or stop at it.
    out.Append(kLineEnd);
    WriteCounted(out, findings.links, kLinks);
    WriteCounted(out, findings.images, kImages);
    WriteCounted(out, findings.css, kCss);
    WriteScripts(out, findings);
}

// The report's layout in the terms of the page scan's budget.
class GermanReportMeasure final : public OutputMeasure
{
public:
    int64_t FixedBytes(const Findings& findings) const override
    {
        return static_cast<int64_t>(ReportSize(findings.Head()));
    }
    int64_t EntryBytes(std::string_view sText) const override
    {
        // The text alone; the count, "x " and line end around it are added in ListBytes, where the
        // width of the widest count is known.
        return static_cast<int64_t>(sText.size());
    }
    int64_t ListBytes(const ListSize& list) const override
    {
        // An empty list adds nothing, because its rule and title with "0" belong to the fixed
        // part. That one digit is also why 1 is subtracted below: 12 entries with 100 bytes of
        // text and a largest count of 5 add 1 + 20 + 2 + 100 + 12 * 5 = 183 bytes.
        if (list.nEntries == 0)
            return 0;
        // The longer number in the title, the line of dashes, and per line the count right-
        // aligned to the widest, "x ", the text and the line end.
        const auto nLineEnd = static_cast<int64_t>(kLineEnd.size());
        return DecimalDigits(list.nEntries) - 1 + static_cast<int64_t>(kRuleDashes.size())
            + nLineEnd + list.nEntryBytes
            + list.nEntries * (DecimalDigits(list.nMaxCount) + 2 + nLineEnd);
    }
    int64_t PageBytes(const Findings& findings) const override
    {
        return static_cast<int64_t>(ReportSize(findings));
    }
};

} // namespace

// Counts the page's texts as they are, without escaping, so the result holds for WriteReport but
// not for WriteShownReport, whose escaped texts can differ in length.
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
    // Whatever the string held before is dropped; the report replaces it and is not appended.
    sOut.clear();
    // The report in one block: grown by doubling, it would be copied several times and touch
    // about twice its size, each new page a fault in a fresh process.
    sOut.reserve(ReportSize(findings));
    StringOut out(sOut);
    WriteReportTo(findings, out);
}

bool WriteReport(const Findings& findings, platform::ByteSink& sink)
{
    SinkWriter out(sink);
    WriteReportTo(findings, out);
    // No result is looked at while writing, so a failure of the sink reaches the caller through
    // Finish alone, which has to come last.
    return out.Finish();
}

bool WriteShownReport(const Findings& findings, platform::ByteSink& sink)
{
    // The layout is the same as for WriteReport; the type of out is what switches the escaping on.
    ShownOut out(sink);
    WriteReportTo(findings, out);
    return out.Finish();
}

const OutputMeasure& Measure()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. It has no state of its own to share.
    static const GermanReportMeasure measure;
    return measure;
}

} // namespace report
