#pragma once
// The headless report command: linzor-report [OPTIONS] PATH... runs the analysis of every page
// named (a folder stands for the pages below it) and writes exactly the bytes "log.txt" would
// hold for each, or their JSON form, an inventory of all pages, or the local references that
// name nothing; to standard output or to a file. It opens no viewer, needs no display and
// leaves "log.txt" alone. With one file and no other option than -o it is the one-page command
// of old, byte for byte.

#include "cli/ExitStatus.h"

#include <string>
#include <vector>

namespace platform {
class ByteSink;
class FileSystem;
} // namespace platform

// Runs the command with the arguments after the program name; messages go to err, one line
// each, a line in one Write. Pages are read from disk, and reports written there.
int RunReportCommand(const std::vector<std::string>& args, platform::ByteSink& out,
                     platform::ByteSink& err, platform::FileSystem& disk);
