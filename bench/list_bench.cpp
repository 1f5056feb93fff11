// Speed of the sorted list and of the list split on large inputs.
//
//   build/bench/list_bench --benchmark_counters_tabular=true

#include "list/cThesaurus.h"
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
    IniAccess ini;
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
BENCHMARK(BM_String2Array)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
