// The in-process scan of one page as the Python module's scan() runs it, without Python: the
// bytes copied into a content block, then scanned into findings. Prints the median of RUNS
// scans in milliseconds (bench/python_bench.sh puts it beside linzor.scan).
//
//   build/bench/scan_bench PAGE [RUNS]

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/ContentBlock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_bench PAGE [RUNS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string sPage(std::istreambuf_iterator<char>(in), {});
    const int nRuns = argc > 2 ? std::atoi(argv[2]) : 200;
    std::vector<double> times;
    size_t nEntries = 0;
    for (int i = 0; i < nRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        platform::ContentBlock content(sPage);
        Findings findings;
        if (!ScanContent({ content.data(), content.size() }, findings, report::Measure()).ok())
            return 1;
        const auto end = std::chrono::steady_clock::now();
        nEntries = findings.links.size() + findings.images.size() + findings.css.size()
            + findings.scripts.size();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f %zu\n", times[times.size() / 2], nEntries);
    return 0;
}
