// linzor-report: the analysis of one HTML file, printed instead of opened.

#include "cli/ReportCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    return RunReportCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
