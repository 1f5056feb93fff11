// Speed of the site check's work on one page in memory: the HTML tokenizer alone (as a document
// builder drives it), the facts of the page (references, ids, base) as the check reads them,
// and the whole per-page check against a real folder (references resolved, targets looked up,
// fragments looked for; the targets' kinds and ids cached after the first round).
//
//     build/bench/check_bench [--benchmark_filter=...]
//
// Pages: "realistic", our sample pages one after another up to 1 MiB (as in analysis_bench),
// checked in a folder where none of their targets exist; and, when the Rust documentation is
// installed (or $CHECK_BENCH_PAGE names a page below its folder), a large real page of it,
// checked in its own folder. Bytes per second are of the page.

#include "check/PageReferences.h"
#include "check/SiteCheck.h"
#include "forms/CheckWriters.h"
#include "platform/FileSystem.h"
#include "text/HtmlOpenElements.h"
#include "text/HtmlTokenizer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kLimit = size_t(1) << 20;

std::string ReadAll(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

std::string RealisticPage()
{
    std::string pages[] = { ReadAll(std::string(LINZOR_SOURCE_DIR) + "/bench/pages/news.html"),
                            ReadAll(std::string(LINZOR_SOURCE_DIR) + "/bench/pages/shop.html"),
                            ReadAll(std::string(LINZOR_SOURCE_DIR) + "/bench/pages/blog.html"),
                            ReadAll(std::string(LINZOR_SOURCE_DIR) + "/examples/example.html") };
    std::string sOut;
    for (int n = 1;; ++n) {
        std::string sCopy = pages[n % 4];
        for (size_t at; (at = sCopy.find("@N@")) != std::string::npos;)
            sCopy.replace(at, 3, std::to_string(n));
        if (sCopy.empty() || sOut.size() + sCopy.size() > kLimit)
            return sOut;
        sOut += sCopy;
    }
}

// A page of the Rust documentation, when it is installed: $CHECK_BENCH_PAGE, or the page of
// Vec of the first toolchain found.
std::string RustPagePath()
{
    if (const char* s = std::getenv("CHECK_BENCH_PAGE"))
        return s;
    const char* sHome = std::getenv("HOME");
    std::error_code error;
    const std::filesystem::path toolchains
        = std::string(sHome ? sHome : "") + "/.rustup/toolchains";
    for (const auto& entry : std::filesystem::directory_iterator(toolchains, error)) {
        const auto page = entry.path() / "share/doc/rust/html/std/vec/struct.Vec.html";
        if (std::filesystem::exists(page, error))
            return page.string();
    }
    return {};
}

struct BenchPage
{
    std::string sName, sPath, sRoot, sContent;
};

std::vector<BenchPage> Pages()
{
    std::vector<BenchPage> pages;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    pages.push_back({ "realistic", (tmp / "check-bench-missing/realistic.html").string(),
                      (tmp / "check-bench-missing").string(), RealisticPage() });
    if (const std::string sPath = RustPagePath(); !sPath.empty()) {
        std::string sRoot = sPath;
        while (!sRoot.empty() && !sRoot.ends_with("/html"))
            sRoot = std::filesystem::path(sRoot).parent_path().string();
        pages.push_back({ "rust", sPath, sRoot, ReadAll(sPath) });
    }
    return pages;
}

// The tokenizer as a document builder drives it, every attribute kept.
class BuilderSink final : public text::HtmlTokenSink
{
public:
    explicit BuilderSink(std::string_view sPage) : mOpen(sPage) { }
    void OnStartTag(text::HtmlTokenizer& tokenizer, const text::HtmlTag& tag) override
    {
        const text::HtmlElementStart element = mOpen.OnStartTag(tag);
        if (element.next != text::HtmlState::Data)
            tokenizer.SetState(element.next);
        tokenizer.AllowCdata(mOpen.InForeignContent());
        mAttributes += tag.attributes.size();
    }
    void OnEndTag(text::HtmlTokenizer& tokenizer, const text::HtmlTag& tag) override
    {
        mOpen.OnEndTag(tag);
        tokenizer.AllowCdata(mOpen.InForeignContent());
    }
    size_t mAttributes = 0;

private:
    text::HtmlOpenElements mOpen;
};

void BM_Tokenizer(benchmark::State& state, const BenchPage& page)
{
    for (auto _ : state) {
        BuilderSink sink(page.sContent);
        text::HtmlTokenizer tokenizer(page.sContent, sink, false);
        tokenizer.Run();
        benchmark::DoNotOptimize(sink.mAttributes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.sContent.size()));
}

void BM_PageFacts(benchmark::State& state, const BenchPage& page)
{
    PageFacts facts;
    for (auto _ : state) {
        ReadPageFacts(page.sContent, true, facts);
        benchmark::DoNotOptimize(facts.references.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.sContent.size()));
}

void BM_CheckPage(benchmark::State& state, const BenchPage& page)
{
    platform::FileSystem& disk = platform::RealFileSystem();
    const TextProblemWriter writer;
    const std::vector<PageJob> jobs { { page.sPath, page.sRoot, "page.html", true } };
    SiteCheck check(disk, disk, writer, SiteCheckOptions(), jobs);
    size_t nOut = 0;
    for (auto _ : state) {
        CheckOutput out = check.CheckPage(jobs[0], page.sContent);
        nOut += out.sOut.size();
        benchmark::DoNotOptimize(out.sOut.data());
    }
    state.counters["out_bytes_per_page"] = double(nOut) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.sContent.size()));
}

} // namespace

int main(int argc, char** argv)
{
    static const std::vector<BenchPage> pages = Pages();
    for (const BenchPage& page : pages) {
        benchmark::RegisterBenchmark(("Tokenizer/" + page.sName).c_str(), BM_Tokenizer, page);
        benchmark::RegisterBenchmark(("PageFacts/" + page.sName).c_str(), BM_PageFacts, page);
        benchmark::RegisterBenchmark(("CheckPage/" + page.sName).c_str(), BM_CheckPage, page);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
