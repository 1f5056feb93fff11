// Speed of the analysis run on a realistic page of about 1 MiB and on adversarial inputs of at
// most 1,048,576 bytes, each its own benchmark. The report is built in memory (BuildReport) or
// written to a temporary folder (AnalyzeFile). BlankControls/realistic times the first step of
// the scan alone: CR, LF and TAB of the realistic page turned into blanks.
//
//   build/bench/analysis_bench --benchmark_counters_tabular=true
//   build/bench/analysis_bench --write-inputs=DIR     # writes every input as DIR/NAME.html

#include "analysis/FileAnalysis.h"
#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/FileSystem.h"

#include "tests/TempDir.h"
#if __has_include("text/BlankControls.h")
#include "text/BlankControls.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr size_t kLimit = 1048576;

// The page scan as the libraries built against have it: scripts/bench-against builds this
// source against older libraries too, whose scan read the one global disk and asked the report
// for its size itself.
#if __has_include("analysis/OutputMeasure.h")
bool Scan(const std::string& sFile, Findings& findings)
{
    return ScanPage(platform::RealFileSystem(), sFile, findings, report::Measure()).ok();
}
#else
bool Scan(const std::string& sFile, Findings& findings)
{
    return ScanPage(sFile, findings).ok();
}
#endif

// The blanking of line breaks and tabs, wherever the libraries built against keep it.
#if __has_include("text/BlankControls.h")
void BlankControls(std::span<char> sText)
{
    text::BlankControlChars(sText);
}
#else
void BlankControls(std::span<char> sText)
{
    BlankControlChars(sText);
}
#endif

// A file of the source tree.
std::string ReadPage(const std::string& sName)
{
    std::ifstream in(std::string(LINZOR_SOURCE_DIR) + "/" + sName, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "missing page %s\n", sName.c_str());
        std::exit(1);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Our sample pages one after another, with the copy number put into their per-copy links, as
// long as the next copy still fits into 1 MiB.
std::string RealisticPage()
{
    const std::string pages[]
        = { ReadPage("bench/pages/news.html"), ReadPage("bench/pages/shop.html"),
            ReadPage("bench/pages/blog.html"), ReadPage("examples/example.html") };
    std::string sOut;
    for (int n = 1;; ++n) {
        std::string sCopy = pages[n % 4];
        for (size_t at; (at = sCopy.find("@N@")) != std::string::npos;)
            sCopy.replace(at, 3, std::to_string(n));
        if (sOut.size() + sCopy.size() > kLimit)
            return sOut;
        sOut += sCopy;
    }
}

std::string Repeat(const std::string& sPart, size_t n)
{
    std::string s;
    s.reserve(sPart.size() * n);
    for (size_t i = 0; i < n; ++i)
        s += sPart;
    return s;
}

// 80,000 distinct three-character link targets, in ascending exact order.
std::vector<std::string> LinkTargets()
{
    const std::string sChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> targets;
    for (char a : sChars)
        for (char b : sChars)
            for (char c : sChars)
                if (targets.size() < 80000)
                    targets.push_back({ a, b, c });
    return targets;
}

std::string LinkPage(std::vector<std::string> targets)
{
    std::string s;
    for (const std::string& t : targets)
        s += "<A HREF=" + t + ">";
    return s;
}

// The hash the counter used before it was keyed (a fixed multiplicative hash of 8-byte words),
// and texts crafted to share one value of it: each text is 16 bytes that differ from text to
// text, and a third word computed to bring the hash's state to one fixed value, so that all of
// them had to be compared in one chain of the old table. A text whose third word holds a byte
// the page could not carry in a value is skipped.
constexpr uint64_t kOldWordFactor = 0xFF51AFD7ED558CCDull;

// The old hash's state after the first nWords full words of a text nLength bytes long.
uint64_t OldHashState(const char* p, size_t nLength, size_t nWords)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ nLength;
    for (size_t i = 0; i < nWords; ++i) {
        uint64_t w;
        std::memcpy(&w, p + 8 * i, 8);
        h = (h ^ w) * kOldWordFactor;
        h ^= h >> 32;
    }
    return h;
}

uint64_t InverseOf(uint64_t nOdd)
{
    uint64_t x = nOdd; // right to 3 bits; each step doubles the correct bits
    for (int i = 0; i < 5; ++i)
        x *= 2 - nOdd * x;
    return x;
}

bool SafeInValue(unsigned char c)
{
    return c > 32 && c != 127
        && std::string_view("\"'(),:;<>@\\{}").find(static_cast<char>(c)) == std::string_view::npos;
}

std::vector<std::string> OldHashCollisions(size_t nTexts)
{
    const std::string sDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const uint64_t nTarget = 0x0123456789ABCDEFull;
    const uint64_t nBeforeShift = nTarget ^ (nTarget >> 32); // undoes h ^= h >> 32
    const uint64_t nInverse = InverseOf(kOldWordFactor);
    std::vector<std::string> texts;
    for (uint64_t k = 0; texts.size() < nTexts; ++k) {
        std::string s(16, '0');
        for (uint64_t n = k, i = 15; n > 0; n /= sDigits.size(), --i)
            s[i] = sDigits[n % sDigits.size()];
        s.resize(24);
        // The third word w such that ((state ^ w) * factor) ^ (its upper half) is the target; the
        // text has no tail, so every such text ends with the same final mix.
        const uint64_t w = (nBeforeShift * nInverse) ^ OldHashState(s.data(), 24, 2);
        std::memcpy(s.data() + 16, &w, 8);
        if (OldHashState(s.data(), 24, 3) != nTarget)
            std::abort();
        if (std::all_of(s.begin() + 16, s.end(),
                        [](char c) { return SafeInValue(static_cast<unsigned char>(c)); }))
            texts.push_back(s);
    }
    return texts;
}

std::string CollidingLinks()
{
    std::string s;
    for (const std::string& t : OldHashCollisions(29000))
        s += "<A HREF=\"" + t + "\">";
    return s;
}

// Style-sheet URLs as the rules of one STYLE block: {:url(TEXT)}.
std::string StyleUrlBlock(const std::vector<std::string>& urls)
{
    std::string s = "<STYLE>";
    for (const std::string& u : urls)
        s += "{:url(" + u + ")}";
    return s + "</STYLE>";
}

std::string SingleTag()
{
    std::string s = "<IMG";
    for (int i = 0; s.size() < kLimit - 40; ++i)
        s += " data-k" + std::to_string(i) + "='v" + std::to_string(i) + "'";
    return s + " SRC='a.gif'>";
}

const std::map<std::string, std::function<std::string()>>& Inputs()
{
    static const std::map<std::string, std::function<std::string()>> inputs = {
        { "realistic", RealisticPage },
        { "empty_scripts_then_function",
          [] { return Repeat("<SCRIPT></SCRIPT>", 60000) + "function "; } },
        { "style_rules_closed_at_end", [] { return Repeat("<STYLE>{</STYLE>", 60000) + "}"; } },
        { "imports_url_at_end",
          [] { return "<STYLE>" + Repeat("@import x", 100000) + " URL(a.css)</STYLE>"; } },
        // 80,000 of the 13 characters fit into 1 MiB; 100,000 would not.
        { "functions_with_blank_names",
          [] { return "<SCRIPT>" + Repeat("function a b(", 80000) + "</SCRIPT>"; } },
        { "single_tag", SingleTag },
        { "only_open_brackets", [] { return std::string(kLimit, '<'); } },
        { "links_descending",
          [] {
              auto t = LinkTargets();
              std::reverse(t.begin(), t.end());
              return LinkPage(t);
          } },
        // Every block's rule runs to the one "}" at the end, each holding the URLs of all later
        // blocks (a count near 10^9), or one URL at the end.
        { "style_rules_open_with_urls",
          [] { return Repeat("<STYLE>{a:url(x) </STYLE>", 40000) + "}"; } },
        { "style_rules_open_url_at_end",
          [] { return Repeat("<STYLE>{a:x</STYLE>", 55000) + " url(a.gif)}"; } },
        // Every URL runs to the one ")" at the end: the report would be tens of GB.
        { "imports_to_one_paren",
          [] { return "<STYLE>" + Repeat("@import url(", 87000) + ")</STYLE>"; } },
        { "style_rules_open_nested_urls",
          [] { return Repeat("<STYLE>{a:url(</STYLE>", 47000) + "x)}"; } },
        { "functions_descending_numbered",
          [] {
              std::string s = "<SCRIPT>";
              for (int i = 99999; i > 48000; --i)
                  s += "function f" + std::to_string(i) + "(){}";
              return s + "</SCRIPT>";
          } },
        { "tags_unclosed_quotes", [] { return Repeat("<A HREF='x STYLE='a:url(b) >", 37000); } },
        { "links_old_hash_collisions", CollidingLinks },
        { "style_urls_old_hash_collisions",
          [] { return StyleUrlBlock(OldHashCollisions(32000)); } },
        { "style_urls_descending",
          [] {
              auto t = LinkTargets();
              std::reverse(t.begin(), t.end());
              return StyleUrlBlock(t);
          } },
        // Distinct function names, each found before all it was found after: the script list
        // places every new name at the front.
        { "functions_descending",
          [] {
              auto t = LinkTargets();
              t.resize(60000);
              std::reverse(t.begin(), t.end());
              std::string s = "<SCRIPT>";
              for (const std::string& sName : t)
                  s += "function " + sName + "(){}";
              return s + "</SCRIPT>";
          } },
        { "links_random",
          [] {
              auto t = LinkTargets();
              std::shuffle(t.begin(), t.end(), std::mt19937(42));
              return LinkPage(t);
          } },
    };
    return inputs;
}

class NoWindow : public AnalysisHost
{
public:
    void SetBusy(bool) override { }
    void OpenDocument(const std::string&, const std::string&) override { }
};

// A fresh folder of its own with the input file, made once per benchmark, so that benchmarks
// run at the same time never share or remove each other's files.
struct Fixture
{
    explicit Fixture(const std::string& sName)
    {
        sDir = mFolder.Path();
        sFile = sDir + "/" + sName + ".html";
        const std::string sContent = Inputs().at(sName)();
        nBytes = static_cast<int64_t>(sContent.size());
        std::ofstream(sFile, std::ios::binary) << sContent;
    }
    testing_support::TempDir mFolder;
    std::string sDir;
    std::string sFile;
    int64_t nBytes = 0;
};

void BM_BuildReport(benchmark::State& state, const std::string& sName)
{
    Fixture fixture(sName);
    Findings findings;
    std::string sReport;
    for (auto _ : state) {
        // A page whose report would be too large is refused: the refusal is what is timed.
        const bool bOk = Scan(fixture.sFile, findings);
        if (findings.outcome != PageOutcome::Scanned)
            state.SkipWithError("not scanned");
        if (bOk)
            report::WriteReport(findings, sReport);
        benchmark::DoNotOptimize(sReport.data());
    }
    state.SetBytesProcessed(state.iterations() * fixture.nBytes);
    state.counters["input_bytes"] = static_cast<double>(fixture.nBytes);
    state.counters["report_bytes"] = static_cast<double>(sReport.size());
}

void BM_BlankControls(benchmark::State& state, const std::string& sName)
{
    const std::string sPage = Inputs().at(sName)();
    std::string sText;
    for (auto _ : state) {
        // A fresh copy each time: the blanks of the last round would leave nothing to replace.
        state.PauseTiming();
        sText = sPage;
        state.ResumeTiming();
        BlankControls(sText);
        benchmark::DoNotOptimize(sText.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sPage.size()));
}

void BM_AnalyzeFile(benchmark::State& state, const std::string& sName)
{
    Fixture fixture(sName);
    NoWindow host;
    FileAnalysis analysis(host, platform::RealFileSystem());
    analysis.InitReportPath(fixture.sDir);
    analysis.InFile(fixture.sFile);
    for (auto _ : state) {
        if (!analysis.AnalyzeFile().ok())
            state.SkipWithError("run failed");
    }
    state.SetBytesProcessed(state.iterations() * fixture.nBytes);
}

int WriteInputs(const std::string& sDir)
{
    std::filesystem::create_directories(sDir);
    for (const auto& [sName, make] : Inputs()) {
        const std::string sContent = make();
        std::ofstream(sDir + "/" + sName + ".html", std::ios::binary) << sContent;
        std::printf("%s/%s.html %zu bytes\n", sDir.c_str(), sName.c_str(), sContent.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--write-inputs=", 0) == 0)
            return WriteInputs(a.substr(15));
    }
    for (const auto& entry : Inputs()) {
        const std::string sName = entry.first;
        benchmark::RegisterBenchmark(("BuildReport/" + sName).c_str(), BM_BuildReport, sName)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BlankControls/realistic", BM_BlankControls,
                                 std::string("realistic"))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("AnalyzeFile/realistic", BM_AnalyzeFile, std::string("realistic"))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
