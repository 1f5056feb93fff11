// Speed of the sorted list, of the counter the analysis counts with, of the pattern search and
// of the list split on large inputs.
//
//   build/bench/list_bench --benchmark_counters_tabular=true

#include "analysis/CountingRule.h"
#include "list/cThesaurus.h"
#include "platform/FileSystem.h"
#include "settings/IniAccess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

constexpr int kTexts = 100000;

enum class Order { Random, Ascending, Descending };

std::vector<std::string> Texts(Order order)
{
    std::vector<std::string> texts;
    texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "images/p%07d.gif", i);
        texts.emplace_back(buf);
    }
    if (order == Order::Descending)
        std::reverse(texts.begin(), texts.end());
    if (order == Order::Random)
        std::shuffle(texts.begin(), texts.end(), std::mt19937(42));
    return texts;
}

cThesaurus NewList()
{
    cThesaurus t;
    t.TextComp(false);
    t.Sorted(true);
    return t;
}

void BM_Add(benchmark::State& state)
{
    const auto texts = Texts(static_cast<Order>(state.range(0)));
    for (auto _ : state) {
        cThesaurus t = NewList();
        for (const std::string& s : texts)
            benchmark::DoNotOptimize(t.Add(s));
    }
    state.counters["ns/op"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Index(benchmark::State& state)
{
    const auto texts = Texts(static_cast<Order>(state.range(0)));
    cThesaurus t = NewList();
    for (const std::string& s : texts)
        t.Add(s);
    for (auto _ : state)
        for (const std::string& s : texts)
            benchmark::DoNotOptimize(t.Index(s));
    state.counters["ns/op"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The counter on the same texts, each counted twice, and the list in report order made once at
// the end: the order the texts come in must not matter.
void BM_CountAndList(benchmark::State& state)
{
    const auto texts = Texts(static_cast<Order>(state.range(0)));
    for (auto _ : state) {
        OccurrenceCounter counter;
        for (int k = 0; k < 2; ++k)
            for (const std::string& s : texts)
                counter.Count(s);
        benchmark::DoNotOptimize(counter.TakeTargets());
    }
    state.counters["ns/op"]
        = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts,
                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Texts that a page would choose if it knew the counter's key: 40,000 whose quick hashes share
// their lowest 10 bits (arg 1), against as many ordinary ones (arg 0), each counted twice. Every
// new colliding text would be sought through hundreds of others; the counter turns to SipHash at
// the first long chain, so both cost about the same per text.
void BM_CountCollidingTexts(benchmark::State& state)
{
    const text::SipKey key { 0x0123456789abcdefull, 0xfedcba9876543210ull };
    std::vector<std::string> texts;
    for (uint64_t i = 0; texts.size() < 40000; ++i) {
        std::string sText = "/p/" + std::to_string(i) + ".html";
        if (state.range(0) == 0 || (text::QuickHash(key, sText) & 1023) == 0)
            texts.push_back(std::move(sText));
    }
    bool bKeyed = false;
    for (auto _ : state) {
        OccurrenceCounter counter(OccurrenceCounter::Texts::Viewed, key);
        for (int k = 0; k < 2; ++k)
            for (const std::string& s : texts)
                counter.Count(s);
        bKeyed = counter.Keyed();
        benchmark::DoNotOptimize(counter.TakeTargets());
    }
    state.counters["ns/text"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2 * static_cast<double>(texts.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["turned"] = bKeyed ? 1 : 0;
}

// A pattern of many stars that cannot match a long entry: the fall-back to the last star keeps
// this quadratic in the worst case, never exponential.
void BM_SearchManyStars(benchmark::State& state)
{
    cThesaurus t = NewList();
    t.Add(std::string(static_cast<size_t>(state.range(0)), 'a'));
    for (auto _ : state)
        benchmark::DoNotOptimize(t.Search("*a*a*a*a*a*a*a*a*b", 0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Splits 1 MiB: declarations at ";" without a delimiter, and a command line at " " with the
// double quote as delimiter, once with quoted stretches and once with none at all.
void BM_String2Array(benchmark::State& state)
{
    std::string s;
    const char* piece
        = state.range(0) == 0 ? "color:red;" : (state.range(0) == 1 ? "\"a b\" c " : "word ");
    while (s.size() < (1 << 20))
        s += piece;
    const std::string sep = state.range(0) == 0 ? ";" : " ";
    const int16_t txtLim = state.range(0) == 0 ? -1 : 34;
    IniAccess ini(platform::RealFileSystem());
    std::vector<std::string> ss;
    for (auto _ : state)
        ini.String2Array(ss, sep, s, txtLim, false);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(s.size()));
    state.counters["pieces"] = static_cast<double>(ss.size());
}

} // namespace

BENCHMARK(BM_Add)->ArgName("order")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index)->ArgName("order")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAndList)->ArgName("order")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCollidingTexts)
    ->ArgName("colliding")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchManyStars)->ArgName("length")->Arg(2000)->Arg(20000);
BENCHMARK(BM_String2Array)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
