// The whole analysis of one page: the input is the file's content (up to a little over
// 1,048,576 bytes), read through an in-memory file system, scanned, and reported. Checks the
// report's own invariants: the head lines, the sections in their order with counts that match
// the findings, right-aligned counts in ascending entries, no line end at the very end; that
// the run that writes "log.txt" writes exactly those bytes and asks for the report to be opened
// once; and that a page whose report would be too large fails in both alike, keeping the old
// report.

#include "analysis/FileAnalysis.h"
#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "fuzz/FuzzCheck.h"
#include "platform/FileSystem.h"
#include "platform/MemoryDisk.h"
#include "platform/NumberFormat.h"
#include "platform/ProgramInfo.h"
#include "text/Text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

class CountingHost : public AnalysisHost
{
public:
    void SetBusy(bool bBusy) override
    {
        FUZZ_CHECK(bBusy != mBusy, "the busy pointer was set to %d twice", bBusy);
        mBusy = bBusy;
    }
    void OpenDocument(const std::string& sFolder, const std::string& sFile) override
    {
        FUZZ_CHECK(mBusy, "the report was opened after the pointer was reset");
        FUZZ_CHECK(sFolder == "/fuzz" && sFile == "log.txt", "opened %s in %s", sFile.c_str(),
                   sFolder.c_str());
        ++mOpened;
    }
    bool mBusy = false;
    int mOpened = 0;
};

const std::string kPage = "/fuzz/page.html";

std::vector<std::string_view> Lines(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t from = 0;
    for (;;) {
        size_t at = s.find("\r\n", from);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(from));
            return out;
        }
        out.push_back(s.substr(from, at - from));
        from = at + 2;
    }
}

bool AllDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The checks walk the report's lines in order; `at` is the next line to read.
struct ReportReader
{
    std::vector<std::string_view> lines;
    size_t at = 0;

    std::string_view Next(const char* sWhat)
    {
        FUZZ_CHECK(at < lines.size(), "the report ends before %s", sWhat);
        return lines[at++];
    }
};

// One counted section: its title with the count, and as many entry lines, each right-aligned,
// in ascending exact order. Returns the sum of the counts.
int64_t CheckCountedSection(ReportReader& r, std::string_view sTitle, const TargetList& list)
{
    FUZZ_CHECK(r.Next("a rule") == std::string(40, '='), "no rule of 40 '=' before %s",
               std::string(sTitle).c_str());
    std::string_view head = r.Next("a title");
    FUZZ_CHECK(head.substr(0, sTitle.size()) == sTitle, "title '%s' expected",
               std::string(sTitle).c_str());
    std::string_view count = head.substr(sTitle.size());
    FUZZ_CHECK(AllDigits(count) && (count == "0" || count[0] != '0'), "bad count in '%s'",
               std::string(head).c_str());
    const int64_t n = std::stoll(std::string(count));
    FUZZ_CHECK(n == static_cast<int64_t>(list.size()), "the title counts %lld, the list holds %zu",
               static_cast<long long>(n), list.size());
    if (n == 0)
        return 0;
    FUZZ_CHECK(r.Next("a rule") == std::string(20, '-'), "no rule of 20 '-' in %s",
               std::string(sTitle).c_str());
    int64_t sum = 0;
    size_t width = 0;
    std::string_view previous;
    for (int64_t i = 0; i < n; ++i) {
        std::string_view line = r.Next("an entry line");
        size_t blanks = line.find_first_not_of(' ');
        FUZZ_CHECK(blanks != std::string_view::npos, "an entry line of blanks");
        size_t x = line.find("x ", blanks);
        FUZZ_CHECK(x != std::string_view::npos, "no 'x ' in an entry line");
        std::string_view tag = line.substr(blanks, x - blanks);
        FUZZ_CHECK(AllDigits(tag) && tag[0] != '0', "count '%s' is no positive number",
                   std::string(tag).c_str());
        if (i == 0)
            width = x;
        FUZZ_CHECK(x == width, "counts not right-aligned in %s", std::string(sTitle).c_str());
        std::string_view entry = line.substr(x + 2);
        FUZZ_CHECK(entry == list[static_cast<size_t>(i)].sTarget,
                   "entry %lld differs from the list", static_cast<long long>(i));
        FUZZ_CHECK(std::to_string(list[static_cast<size_t>(i)].nCount) == tag,
                   "count %lld differs from the list", static_cast<long long>(i));
        FUZZ_CHECK(i == 0 || text::CompareBinary(previous, entry) < 0,
                   "entries not strictly ascending in %s", std::string(sTitle).c_str());
        previous = entry;
        sum += std::stoll(std::string(tag));
    }
    // The widest count has no blank before it.
    size_t longest = 0;
    for (const CountedTarget& t : list)
        longest = std::max(longest, std::to_string(t.nCount).size());
    FUZZ_CHECK(width == std::max<size_t>(longest, 1), "counts aligned to %zu, the widest is %zu",
               width, longest);
    return sum;
}

void CheckReport(const std::string& sReport, std::string_view content, const Findings& findings,
                 std::string_view scanned)
{
    FUZZ_CHECK(sReport.size() < 2 || sReport.compare(sReport.size() - 2, 2, "\r\n") != 0,
               "the report ends with a line end");
    ReportReader r { Lines(sReport) };
    std::string head = "== " + platform::ProductName() + " v"
        + std::to_string(platform::VersionMajor()) + "."
        + platform::FormatTwoDigits(platform::VersionMinor()) + " Logfile ==";
    FUZZ_CHECK(r.Next("the head") == head, "wrong head line");
    FUZZ_CHECK(r.Next("the empty line").empty(), "no empty line after the head");
    FUZZ_CHECK(r.Next("the file line") == "Datei: " + kPage, "wrong file line");
    std::string length
        = "Länge: " + platform::FormatThousands(static_cast<int64_t>(content.size())) + " Byte";
    std::string_view lengthLine = r.Next("the length line");
    if (content.empty() || content.size() > 0x100000) {
        std::string note = content.empty() ? "; kein Scan möglich, da leere Datei"
                                           : "; kein Scan durchgeführt, da > 1 Mb";
        FUZZ_CHECK(lengthLine == length + note, "wrong length line for %zu bytes", content.size());
        FUZZ_CHECK(r.at == r.lines.size(), "lines after the length note");
        return;
    }
    FUZZ_CHECK(lengthLine == length, "wrong length line");

    // Each tag counts one link target or one image source at most.
    int64_t tags = 0;
    for (char c : content)
        tags += c == '<';
    int64_t counted = CheckCountedSection(r, "Links - HREF: ", findings.links);
    counted += CheckCountedSection(r, "Bilder - IMG: ", findings.images);
    FUZZ_CHECK(counted <= tags, "%lld counted in %lld tags", static_cast<long long>(counted),
               static_cast<long long>(tags));
    CheckCountedSection(r, "CSS - URL: ", findings.css);

    FUZZ_CHECK(r.Next("a rule") == std::string(40, '='), "no rule before the script section");
    std::string_view title = r.Next("the script title");
    const ScriptEntryList& scripts = findings.scripts;
    if (title == "Java - SCRIPT: 0") {
        FUZZ_CHECK(!findings.bScriptTags && scripts.empty(), "no SCRIPT tag, but %zu entries",
                   scripts.size());
    } else {
        FUZZ_CHECK(title == "Java - SCRIPT:" && findings.bScriptTags, "wrong script title");
        FUZZ_CHECK(r.Next("a rule") == std::string(20, '-'), "no rule in the script section");
        if (scripts.empty()) {
            FUZZ_CHECK(r.Next("[Code]") == "[Code]", "no [Code] for a page without entries");
        }
        for (size_t i = 0; i < scripts.size(); ++i) {
            std::string_view line = r.Next("a script line");
            const ScriptEntry e = scripts[i];
            const std::string sText(e.sText), sParameters(e.sParameters);
            if (e.kind == ScriptEntry::Kind::Source)
                FUZZ_CHECK(line == "-> " + sText, "script source %zu differs", i);
            else
                FUZZ_CHECK(line == "   function " + sText + "(" + sParameters + ")",
                           "function line %zu differs", i);
        }
    }
    FUZZ_CHECK(r.at == r.lines.size(), "%zu lines after the script section", r.lines.size() - r.at);

    // The scanned content is the file's with CR, LF and TAB turned into blanks, position for
    // position.
    FUZZ_CHECK(scanned.size() == content.size(), "content length changed");
    for (size_t i = 0; i < content.size(); ++i) {
        char c = content[i];
        char want = (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
        FUZZ_CHECK(scanned[i] == want, "content byte %zu changed", i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view content(reinterpret_cast<const char*>(data), size);
    platform::MemoryDisk fs;
    fs.AddFolder("/fuzz");
    fs.mFiles[kPage] = std::string(content);

    CountingHost host;
    FileAnalysis analysis(host, fs);
    analysis.InitReportPath("/fuzz");
    analysis.InFile(kPage);

    Findings findings;
    const platform::Status status = ScanPage(fs, kPage, findings, report::Measure());
    fs.mFiles["/fuzz/log.txt"] = "an old report";
    const AnalysisResult result = analysis.AnalyzeFile();
    FUZZ_CHECK(!host.mBusy, "the pointer was not reset");
    if (!status.ok()) {
        // Only a report too large to hold may fail here, and the run then keeps the old one.
        FUZZ_CHECK(result.failed == AnalysisResult::Step::ScanInput, "the run failed: %s",
                   status.ToString().c_str());
        FUZZ_CHECK(fs.mFiles["/fuzz/log.txt"] == "an old report" && host.mOpened == 0,
                   "a refused page touched the report");
        return 0;
    }
    std::string sReport;
    report::WriteReport(findings, sReport);
    CheckReport(sReport, content, findings, analysis.Content());

    FUZZ_CHECK(result.ok(), "the run failed: %s", result.status.ToString().c_str());
    FUZZ_CHECK(host.mOpened == 1, "opened %d times", host.mOpened);
    FUZZ_CHECK(fs.mFiles["/fuzz/log.txt"] == sReport, "the run wrote other bytes");
    FUZZ_CHECK(fs.mFiles.size() == 2, "%zu files left behind", fs.mFiles.size());
    return 0;
}
