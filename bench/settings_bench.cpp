// Speed of reading and writing one entry of the settings file, on an ordinary file and on the
// largest files the reader accepts (16 MiB): empty lines alone, and one section of many entries
// with the one asked for at its end. Peak memory of one case shows with a filter, for example:
//
//   build/bench/settings_bench --benchmark_filter=EmptyLines
//   /usr/bin/time -v build/bench/settings_bench --benchmark_filter=ReadEntry/EmptyLines16MiB

#include "platform/FileSystem.h"
#include "settings/IniAccess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kLargest = 16 * 1024 * 1024;

// A file in a fresh temporary folder, written once and removed at the end of the program.
class BenchFile
{
public:
    explicit BenchFile(const std::string& sContent)
    {
        std::string tmpl
            = (std::filesystem::temp_directory_path() / "linzor-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        mFolder = tmpl;
        mPath = mFolder + "/Linzor.ini";
        std::ofstream(mPath, std::ios::binary) << sContent;
    }
    ~BenchFile() { std::filesystem::remove_all(mFolder); }
    const std::string& Path() const { return mPath; }

private:
    std::string mFolder;
    std::string mPath;
};

std::string EmptyLines()
{
    return std::string(kLargest, '\n');
}

// One section of entries "kNNNNNNN=value" in CR LF lines, wp_main last, just under 16 MiB.
std::string ManyEntries()
{
    std::string s = "[common]\r\n";
    const std::string sLast = "wp_main=1200,-45\r\n";
    char line[32];
    for (int i = 0; s.size() + 32 + sLast.size() < kLargest; ++i) {
        std::snprintf(line, sizeof line, "k%07d=value\r\n", i);
        s += line;
    }
    return s + sLast;
}

std::string Ordinary()
{
    return "[common]\r\nwp_main=1200,-45\r\n";
}

void ReadEntry(benchmark::State& state, std::string (*content)())
{
    const BenchFile file(content());
    IniAccess ini(platform::RealFileSystem());
    ini.IniFile(file.Path());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadEntry("common", "wp_main", ""));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(std::filesystem::file_size(file.Path())));
}

// A write that changes the value each time, so that every iteration rewrites the file.
void WriteEntry(benchmark::State& state, std::string (*content)())
{
    const BenchFile file(content());
    IniAccess ini(platform::RealFileSystem());
    ini.IniFile(file.Path());
    int i = 0;
    for (auto _ : state)
        ini.WriteEntry("common", "wp_main", std::to_string(++i % 2) + ",-45");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations())
                            * static_cast<int64_t>(std::filesystem::file_size(file.Path())));
}

BENCHMARK_CAPTURE(ReadEntry, Ordinary, Ordinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadEntry, EmptyLines16MiB, EmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadEntry, ManyEntries16MiB, ManyEntries)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteEntry, Ordinary, Ordinary)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteEntry, ManyEntries16MiB, ManyEntries)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
