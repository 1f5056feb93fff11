#pragma once
// The headless report command: linzor-report [-o PATH] FILE runs the analysis of FILE and
// writes exactly the bytes "log.txt" would hold, to standard output or to PATH. It opens no
// viewer, needs no display and leaves "log.txt" alone.

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of the command.
enum ReportExit : int {
    kExitScanned = 0, // the report lists the page's sections
    kExitNotScanned = 1, // the report says "Nicht gefunden" or that the file was not scanned
    kExitUsage = 2, // wrong arguments
    kExitFailed = 3, // the report could not be produced or written
};

// Runs the command with the arguments after the program name; messages go to err as one line.
int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
