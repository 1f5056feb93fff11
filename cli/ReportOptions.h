#pragma once
// The command line of linzor-report, read into options; the German help text.

#include <string>
#include <vector>

enum class OutputFormat { Text, Json, Sarif };

struct ReportOptions
{
    std::vector<std::string> paths;
    std::string sOutput; // -o: empty for standard output
    std::string sOutputDir; // --output-dir: empty for none
    std::string sRoot; // --root: empty for the default
    std::vector<std::string> includes; // --include patterns
    OutputFormat format = OutputFormat::Text;
    unsigned nJobs = 0; // -j: 0 for one per core
    bool bSummary = false;
    bool bCheck = false;
    bool bHidden = false;
    bool bFollowLinks = false;
    // --check: references left out, entry pages, index files, fragments, orphans
    std::vector<std::string> excludes; // POSIX extended regular expressions
    std::vector<std::string> entries;
    std::vector<std::string> indexFiles;
    bool bNoFragments = false;
    bool bOrphans = false;
};

enum class ParseResult { Run, Help, Version, Usage };

// Reads the arguments after the program name. For Usage, sError says what is wrong, in German,
// in one line without line end.
ParseResult ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                               std::string& sError);

// The German help text, ending with a line end.
std::string HelpText();
