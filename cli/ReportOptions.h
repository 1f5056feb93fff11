#pragma once
// The command line of linzor-report, read into options; the German help text.

#include <string>
#include <vector>

enum class OutputFormat { Text, Json };

struct ReportOptions
{
    std::vector<std::string> paths;
    std::string sOutput; // -o: empty for standard output
    std::string sOutputDir; // --output-dir: empty for none
    std::string sRoot; // --root: empty for the default
    std::vector<std::string> includes; // --include patterns
    std::string sFilesFrom; // --files-from: a list of paths, "-" for standard input
    bool bNulSeparated = false; // -0: the list's paths are separated by NUL bytes
    OutputFormat format = OutputFormat::Text;
    unsigned nJobs = 0; // -j: 0 for one per core
    bool bSummary = false;
    bool bCheck = false;
    bool bHidden = false;
    bool bFollowLinks = false;
};

enum class ParseResult { Run, Help, Version, Usage };

// Reads the arguments after the program name. For Usage, sError says what is wrong, in German,
// in one line without line end.
ParseResult ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                               std::string& sError);

// The German help text, ending with a line end.
std::string HelpText();
