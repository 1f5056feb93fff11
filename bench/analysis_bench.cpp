// Speed of the analysis run on a realistic page of about 1 MiB and on adversarial inputs of at
// most 1,048,576 bytes, each its own benchmark. The report is built in memory (BuildReport) or
// written to a temporary folder (AnalyzeFile).
//
//   build/bench/analysis_bench --benchmark_counters_tabular=true
//   build/bench/analysis_bench --write-inputs=DIR     # writes every input as DIR/NAME.html

#include "analysis/FileAnalysis.h"
#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace {

constexpr size_t kLimit = 1048576;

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
        { "functions_descending",
          [] {
              std::string s = "<SCRIPT>";
              for (int i = 99999; i > 48000; --i)
                  s += "function f" + std::to_string(i) + "(){}";
              return s + "</SCRIPT>";
          } },
        { "tags_unclosed_quotes", [] { return Repeat("<A HREF='x STYLE='a:url(b) >", 37000); } },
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

// A folder with the input file, made once per benchmark.
struct Fixture
{
    explicit Fixture(const std::string& sName)
    {
        sDir = (std::filesystem::temp_directory_path() / ("linzor-bench-" + sName)).string();
        std::filesystem::create_directories(sDir);
        sFile = sDir + "/" + sName + ".html";
        const std::string sContent = Inputs().at(sName)();
        nBytes = static_cast<int64_t>(sContent.size());
        std::ofstream(sFile, std::ios::binary) << sContent;
    }
    ~Fixture() { std::filesystem::remove_all(sDir); }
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
        const bool bOk = ScanPage(fixture.sFile, findings).ok();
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

void BM_AnalyzeFile(benchmark::State& state, const std::string& sName)
{
    Fixture fixture(sName);
    NoWindow host;
    FileAnalysis analysis(host);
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
    benchmark::RegisterBenchmark("AnalyzeFile/realistic", BM_AnalyzeFile, std::string("realistic"))
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
