#pragma once
// The command line of linzor-report, read into options; the German help text.

#include "check/TextPosition.h"
#include "forms/OutputFormat.h"
#include "remote/AcceptedStatus.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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
    // --exit-zero: the pages' outcomes (not scanned, a problem found) leave the exit status 0
    bool bExitZero = false;
    // The progress line on standard error: shown on a terminal unless --quiet, on any
    // standard error with --progress.
    bool bQuiet = false;
    bool bProgress = false;
    std::string sStats; // --stats: the file of the closing totals as JSON; empty for none
    // --warc: every file named is read as a WARC file, whatever its name or first bytes
    bool bWarc = false;
    // --check: references left out, entry pages, index files, fragments, orphans
    std::vector<std::string> excludes; // POSIX extended regular expressions
    std::vector<std::string> entries;
    std::vector<std::string> indexFiles;
    bool bNoFragments = false;
    bool bOrphans = false;
    ColumnUnit columns = ColumnUnit::Characters; // --columns
    bool bOrphanRedirects = false; // --orphans-include-redirects
    std::vector<std::string> siteUrls; // --site-url: the site's published addresses
    bool bCleanUrls = false; // --clean-urls
    // The remote check (--remote, only with --check) and its settings.
    bool bRemote = false;
    unsigned nHostConcurrency = 2;
    unsigned nMaxConcurrency = 64;
    int64_t nTimeoutMs = 20000;
    AcceptedStatus accepted;
    std::string sCache; // --cache: empty for none
    int64_t nMaxCacheAgeSeconds = 3600;
    std::string sCaCert; // --cacert: empty for the system's certificates

    // The remote check's time for all of it, its pace, its retries, what its requests send, and
    // what it looks for and writes besides (read by RemoteLimitOptions).
    int64_t nMaxTimeMs = 600000; // --max-time
    unsigned nRatePerServer = 0; // --rate: requests per second and server; 0 for no limit
    unsigned nRetryErrors = 0; // --retry-errors
    std::vector<std::string> headers; // --header, each NAME:VALUE as given
    // --header HOST=NAME:VALUE: the host pattern and the header
    std::vector<std::pair<std::string, std::string>> hostHeaders;
    std::string sUserAgent; // --user-agent: empty for the program's own
    bool bInsecure = false; // --insecure
    enum class Redirects { Ok, Warn, Error };
    Redirects redirects = Redirects::Ok; // --redirects
    bool bRequireHttps = false; // --require-https
    bool bRobots = false; // --robots
    std::string sListRemote; // --list-remote: empty for none
};

enum class ParseResult { Run, Help, Version, Usage };

// Reads the arguments after the program name. For Usage, sError says what is wrong, in German,
// in one line without line end.
ParseResult ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                               std::string& sError);

// The German help text, ending with a line end.
std::string HelpText();
