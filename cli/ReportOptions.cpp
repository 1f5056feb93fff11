/*
 * Turns the command line of the report tool into a ReportOptions, or into a German message saying
 * which argument is wrong. The option library fills either ReportOptions directly or holding
 * structs whose lists still show whether and how often an option was given. A chain of readers
 * then moves the held values over, checks ranges and refuses combinations that make no sense. The
 * chain stops at its first failure, and later readers rely on fields that earlier ones have set,
 * so its order matters. The help text is built here as well, but only returned, not printed.
 */
#include "cli/ReportOptions.h"

#include "analysis/ReportBudget.h"
#include "check/ReferenceResolution.h"

#include "cli/OptionLibrary.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace {

// Options that take a value are read as lists, so that a second use is told apart from the
// first and refused in German rather than in the library's own words.
bool TakeOne(const std::vector<std::string>& values, const char* name, std::string& sValue,
             std::string& sError)
{
    // An option that was not given leaves sValue as it was, so a default already held by
    // ReportOptions survives. This also means that success does not tell whether there was a
    // value: callers look at the list itself for that, and a list holding one empty text means
    // "given, but empty".
    if (values.empty())
        return true;
    if (values.size() > 1) {
        sError = std::string(name) + " ist nur einmal erlaubt";
        return false;
    }
    sValue = values.front();
    return true;
}

// The library names an option without its value like "-o: 1 required DATEI missing".
std::string MissingValueMessage(const std::string& sWhat)
{
    // With "-o: 1 required DATEI missing" the colon is at 2, so the answer is "-o braucht einen
    // Wert". A text without a colon, or one that begins with it, names no option and gets the
    // general sentence, so none of the library's English reaches the user.
    const size_t colon = sWhat.find(':');
    if (colon == std::string::npos || colon == 0)
        return "einer Option fehlt ihr Wert";
    return sWhat.substr(0, colon) + " braucht einen Wert";
}

// A whole number from nMin to nMax.
bool ReadCount(const std::string& sValue, unsigned nMin, unsigned nMax, unsigned& n)
{
    // The end pointer is needed twice: from_chars reads no further than it, and comparing it with
    // ptr afterwards shows whether the whole text was used. "12x" stops at the x and is refused,
    // as is an empty text, for which from_chars reports an error. Signs and leading blanks are not
    // accepted for an unsigned number.
    const char* end = sValue.data() + sValue.size();
    const auto [ptr, ec] = std::from_chars(sValue.data(), end, n);
    // The error code is tested before the range because from_chars leaves n alone on failure, and
    // n may then hold a default that lies in range. A number outside nMin to nMax has already been
    // written to n, so the caller must give up the call when this returns false.
    return ec == std::errc() && ptr == end && n >= nMin && n <= nMax;
}

// Seconds written as digits with up to three decimals ("20", "0.25"), in milliseconds. Read by
// hand: the standard reading of a floating-point number would load the math library at every
// start of the command.
std::optional<int64_t> ReadMilliseconds(std::string_view s)
{
    // Without a dot, find gives npos, and substr(0, npos) is the whole text, so "20" becomes a
    // whole part "20" and an empty decimal part.
    const size_t dot = s.find('.');
    const std::string_view sWhole = s.substr(0, dot);
    const std::string_view sPart = dot == std::string_view::npos ? "" : s.substr(dot + 1);
    // These lengths are settled before any digit is read. Seven whole digits and three decimals
    // give at most 9999999999 ms, which int64_t holds easily, so the loops below need no overflow
    // test. "" and ".5" are refused for want of a whole part, and "5." because a dot must be
    // followed by a decimal. The length test also keeps nScale from reaching 0 while digits are
    // left.
    if (sWhole.empty() || sWhole.size() > 7 || sPart.size() > 3
        || (dot != std::string_view::npos && sPart.empty()))
        return std::nullopt;
    int64_t nMs = 0;
    for (const char c : sWhole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        nMs = nMs * 10 + (c - '0');
    }
    // The first decimal counts hundreds of milliseconds, the next tens, the third single ones.
    // "0.25" gives 0 * 1000, then 2 * 100 and 5 * 10, so 250. The multiplication by 1000 has to
    // come before the decimals are added, as those are in milliseconds already.
    int64_t nScale = 100;
    nMs *= 1000;
    for (const char c : sPart) {
        if (c < '0' || c > '9')
            return std::nullopt;
        nMs += (c - '0') * nScale;
        nScale /= 10;
    }
    return nMs;
}

// What the library reads of the command line, before it is looked at: options that take a value
// are read as lists (see TakeOne).
struct RawArguments
{
    // An empty list means the option was not given. That differs from a list with one empty text,
    // and the readers need the difference to refuse an empty file name without refusing a call
    // that leaves the option out.
    std::vector<std::string> output, outputDir, root, format, jobs, filesFrom, indexFiles, columns,
        stats;
    std::vector<std::string> hostConcurrency, maxConcurrency, timeout, accept, cache, maxCacheAge,
        cacert;
    bool bHelp = false, bVersion = false;
    // Filled by TakeValues. Both stay empty when their option is absent, so ReadFormat and
    // ReadJobs look at the lists as well before they complain about the text.
    std::string sFormat, sJobs; // the one value of --format and -j
};

// Every option of the command, declared to the library: lists and texts into raw, the rest
// straight into options.
void DeclareOptions(CLI::App& app, RawArguments& raw, ReportOptions& options)
{
    // Called without a name, this removes the library's own help flag. Kept, it would clash with
    // the "--help" declared below, and its use would arrive as an exception derived from
    // CLI::ParseError, which ReadArguments reports as a wrong call.
    app.set_help_flag();
    // Unknown arguments are collected instead of making parse throw, so that NothingLeftOver can
    // name them in German.
    app.allow_extras();
    app.add_flag("--help", raw.bHelp);
    app.add_flag("--version", raw.bVersion);
    // A list option of the library takes as many following arguments as it can get. With
    // allow_extra_args(false) each use takes exactly one, so in "-o out.txt a.html" the page is
    // left for PFAD. A new list option needs the same call, or it would swallow the paths after
    // it.
    app.add_option("-o", raw.output)->type_name("DATEI")->allow_extra_args(false);
    app.add_option("--output-dir", raw.outputDir)->allow_extra_args(false);
    app.add_option("--root", raw.root)->allow_extra_args(false);
    app.add_option("--format", raw.format)->allow_extra_args(false);
    app.add_option("-j", raw.jobs)->allow_extra_args(false);
    // Options that may be repeated write straight into ReportOptions, as do the plain flags. They
    // need no test for a second use, only for their content, which later readers do.
    app.add_option("--include", options.includes)->allow_extra_args(false);
    app.add_option("--files-from", raw.filesFrom)->allow_extra_args(false);
    app.add_flag("-0", options.bNulSeparated);
    app.add_flag("--summary", options.bSummary);
    app.add_flag("--check", options.bCheck);
    app.add_flag("--hidden", options.bHidden);
    app.add_flag("--follow-links", options.bFollowLinks);
    app.add_flag("--exit-zero", options.bExitZero);
    app.add_flag("--quiet", options.bQuiet);
    app.add_flag("--progress", options.bProgress);
    app.add_option("--stats", raw.stats)->allow_extra_args(false);
    app.add_flag("--warc", options.bWarc);
    app.add_option("--exclude", options.excludes)->allow_extra_args(false);
    app.add_option("--entry", options.entries)->allow_extra_args(false);
    app.add_option("--index-files", raw.indexFiles)->allow_extra_args(false);
    app.add_flag("--no-fragments", options.bNoFragments);
    app.add_option("--columns", raw.columns)->allow_extra_args(false);
    app.add_flag("--orphans", options.bOrphans);
    app.add_flag("--orphans-include-redirects", options.bOrphanRedirects);
    app.add_option("--site-url", options.siteUrls)->allow_extra_args(false);
    app.add_flag("--clean-urls", options.bCleanUrls);
    app.add_flag("--remote", options.bRemote);
    app.add_option("--host-concurrency", raw.hostConcurrency)->allow_extra_args(false);
    app.add_option("--max-concurrency", raw.maxConcurrency)->allow_extra_args(false);
    app.add_option("--timeout", raw.timeout)->allow_extra_args(false);
    app.add_option("--accept", raw.accept)->allow_extra_args(false);
    app.add_option("--cache", raw.cache)->allow_extra_args(false);
    app.add_option("--max-cache-age", raw.maxCacheAge)->allow_extra_args(false);
    app.add_option("--cacert", raw.cacert)->allow_extra_args(false);
    // A name without a dash makes this positional: it gathers the arguments that belong to no
    // option, wherever they stand, and also those after a "--".
    app.add_option("PFAD", options.paths);
}

// The library's reading of the arguments; false with sError, in German, when it refuses them
// or leaves an argument it does not know.
bool ReadArguments(CLI::App& app, const std::vector<std::string>& args, std::string& sError)
{
    // The library takes the arguments last one first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // parse uses up the list it is given, which is one more reason for the copy, as args is const.
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        sError = MissingValueMessage(e.what());
        return false;
    } catch (const CLI::ParseError& e) {
        sError = std::string("falscher Aufruf: ") + e.what();
        return false;
    }
    return true;
}

// What the library did not take: it keeps a "--" among those, which only ends the options.
bool NothingLeftOver(const CLI::App& app, std::string& sError)
{
    // Only the first unknown argument is named. The leading dash decides the wording: "--foo" is
    // called an unknown option, "foo" a surplus argument.
    for (const std::string& sExtra : app.remaining()) {
        if (sExtra == "--")
            continue;
        sError
            = (sExtra.starts_with('-') ? "unbekannte Option " : "überzähliges Argument ") + sExtra;
        return false;
    }
    return true;
}

// The options that take one value: each given once at most, and not with an empty one.
bool TakeValues(RawArguments& raw, ReportOptions& options, std::string& sError)
{
    // All seven are taken before any is judged, so a second use is reported ahead of an empty
    // value or a bad combination. The checks below and the readers after this one may therefore
    // rely on the texts being in place.
    if (!TakeOne(raw.output, "-o", options.sOutput, sError)
        || !TakeOne(raw.outputDir, "--output-dir", options.sOutputDir, sError)
        || !TakeOne(raw.root, "--root", options.sRoot, sError)
        || !TakeOne(raw.format, "--format", raw.sFormat, sError)
        || !TakeOne(raw.jobs, "-j", raw.sJobs, sError)
        || !TakeOne(raw.filesFrom, "--files-from", options.sFilesFrom, sError)
        || !TakeOne(raw.stats, "--stats", options.sStats, sError))
        return false;
    // The list says the option was given and the text says with what. Testing the text alone would
    // refuse every call that leaves --stats out. The same pair of tests is used for the other file
    // and folder names.
    if (!raw.stats.empty() && options.sStats.empty()) {
        sError = "--stats braucht einen Dateinamen";
        return false;
    }
    if (options.bQuiet && options.bProgress) {
        sError = "--quiet und --progress schließen einander aus";
        return false;
    }
    if (!raw.filesFrom.empty() && options.sFilesFrom.empty()) {
        sError = "--files-from braucht eine Datei";
        return false;
    }
    // A separator means nothing without a list to separate. The raw list is asked, as it shows
    // that --files-from was used at all.
    if (options.bNulSeparated && raw.filesFrom.empty()) {
        sError = "-0 gilt nur zusammen mit --files-from";
        return false;
    }
    if (!raw.output.empty() && options.sOutput.empty()) {
        sError = "-o braucht einen Dateinamen";
        return false;
    }
    if (!raw.outputDir.empty() && options.sOutputDir.empty()) {
        sError = "--output-dir braucht einen Ordner";
        return false;
    }
    if (!raw.root.empty() && options.sRoot.empty()) {
        sError = "--root braucht einen Ordner";
        return false;
    }
    return true;
}

// Chooses the output format from the text TakeValues has stored, so it must run after that. It
// must also run before ReadCheckOptions and ReadColumns, which decide by options.format. "text"
// and a missing --format both leave the format at the value ReportOptions starts with.
bool ReadFormat(const RawArguments& raw, ReportOptions& options, std::string& sError)
{
    if (raw.sFormat == "json") {
        options.format = OutputFormat::Json;
    } else if (raw.sFormat == "sarif") {
        options.format = OutputFormat::Sarif;
    } else if (raw.sFormat == "html") {
        options.format = OutputFormat::Html;
    } else if (raw.sFormat == "markdown") {
        options.format = OutputFormat::Markdown;
    } else if (!raw.format.empty() && raw.sFormat != "text") {
        sError = "--format kennt nur text, json, sarif, html und markdown, nicht " + raw.sFormat;
        return false;
    }
    // The forms for people are one document of a summary or a check, not a page's report.
    const bool bDocument
        = options.format == OutputFormat::Html || options.format == OutputFormat::Markdown;
    // HTML and Markdown need at least one of --summary and --check, and never go with
    // --output-dir. So "--format html --summary" passes, while "--format html" alone and "--format
    // html --check --output-dir x" are refused.
    if (bDocument && ((!options.bSummary && !options.bCheck) || !options.sOutputDir.empty())) {
        sError
            = "--format " + raw.sFormat + " gilt nur mit --summary oder --check, ohne --output-dir";
        return false;
    }
    return true;
}

// The names of --index-files: file names, separated by commas.
bool ReadIndexFiles(const std::vector<std::string>& lists, ReportOptions& options,
                    std::string& sError)
{
    // Counted here rather than by TakeOne, as the list itself is passed in. After this test the
    // outer loop runs once at most, and not at all when the option is absent, which leaves
    // options.indexFiles untouched.
    if (lists.size() > 1) {
        sError = "--index-files ist nur einmal erlaubt";
        return false;
    }
    for (const std::string& sList : lists) {
        size_t i = 0;
        // One name per round, from i to the next comma or the end. "a.html,b.html" gives a comma
        // at 6, so "a.html" is stored, i becomes 7, and the second round finds no comma, stores
        // "b.html" and ends.
        for (;;) {
            const size_t comma = sList.find(',', i);
            const std::string sName
                = sList.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            // An empty name covers an empty list, two commas in a row and a comma at the end: for
            // "a," i becomes 2, the length of the text, where substr still works and gives "".
            // Names with "/" and the two dot names are refused because the option is about files
            // lying directly in a folder.
            if (sName.empty() || sName.find('/') != std::string::npos || sName == "."
                || sName == "..") {
                sError = "--index-files braucht Dateinamen, durch Kommas getrennt, nicht " + sList;
                return false;
            }
            options.indexFiles.push_back(sName);
            if (comma == std::string::npos)
                break;
            i = comma + 1;
        }
    }
    return true;
}

// --columns bytes|chars: what the check's columns count in its text and JSON forms (SARIF says
// its unit itself, characters).
bool ReadColumns(const RawArguments& raw, ReportOptions& options, std::string& sError)
{
    // Leaving early keeps the unit ReportOptions starts with, and spares a call without --columns
    // the demand for --check below.
    if (raw.columns.empty())
        return true;
    std::string sColumns;
    if (!TakeOne(raw.columns, "--columns", sColumns, sError))
        return false;
    if (!options.bCheck) {
        sError = "--columns gilt nur mit --check";
        return false;
    }
    // The two words are matched exactly, so "Bytes" or an empty value ends in the error.
    if (sColumns == "bytes") {
        options.columns = ColumnUnit::Bytes;
    } else if (sColumns == "chars") {
        options.columns = ColumnUnit::Characters;
    } else {
        sError = "--columns braucht bytes oder chars, nicht " + sColumns;
        return false;
    }
    if (options.format == OutputFormat::Sarif) {
        sError = "--columns gilt nur für --format text und json (SARIF zählt Zeichen)";
        return false;
    }
    return true;
}

// The options of the site check: only with --check, SARIF only for --check alone.
bool ReadCheckOptions(const RawArguments& raw, ReportOptions& options, std::string& sError)
{
    // The options of the site check mean nothing without it.
    const bool bCheckOption = options.format == OutputFormat::Sarif || !options.excludes.empty()
        || !options.entries.empty() || !raw.indexFiles.empty() || options.bNoFragments
        || options.bOrphans;
    // One message covers the whole group, so it does not say which of the options was used. SARIF
    // belongs to the group because its form is made for the problems of a check, and it is known
    // here only since ReadFormat has already run.
    if (bCheckOption && !options.bCheck) {
        sError = "--format sarif, --exclude, --entry, --index-files, --no-fragments und "
                 "--orphans gelten nur mit --check";
        return false;
    }
    // Reached after --orphans itself has been tied to --check, so this option needs no test for
    // --check of its own.
    if (options.bOrphanRedirects && !options.bOrphans) {
        sError = "--orphans-include-redirects gilt nur mit --orphans";
        return false;
    }
    if ((!options.siteUrls.empty() || options.bCleanUrls) && !options.bCheck) {
        sError = "--site-url und --clean-urls gelten nur mit --check";
        return false;
    }
    // SiteUrlOf is asked only whether it can make something of the text. Its result is not kept,
    // and options.siteUrls holds the texts as they were given.
    for (const std::string& s : options.siteUrls)
        if (!SiteUrlOf(s)) {
            sError = "--site-url braucht eine http- oder https-URL, nicht " + s;
            return false;
        }
    // A SARIF log is one document about problems, so neither a summary nor a file for each page
    // fits with it. That --check is on has been made sure above.
    if (options.format == OutputFormat::Sarif
        && (options.bSummary || !options.sOutputDir.empty())) {
        sError = "--format sarif gilt nur für --check allein";
        return false;
    }
    if (!ReadIndexFiles(raw.indexFiles, options, sError) || !ReadColumns(raw, options, sError))
        return false;
    // An empty regular expression would match every reference and so take all of them out of the
    // check without a word. Whether a pattern is well formed is not tested here.
    for (const std::string& s : options.excludes)
        if (s.empty()) {
            sError = "--exclude braucht einen regulären Ausdruck";
            return false;
        }
    return true;
}

// Reads -j from the text TakeValues has stored. Without -j, options.nJobs keeps its starting
// value. Only the lower bound is tested: 0 is refused here, and so are an empty text, trailing
// characters as in "4x" and a number too large for the field.
bool ReadJobs(const RawArguments& raw, ReportOptions& options, std::string& sError)
{
    if (raw.jobs.empty())
        return true;
    const char* end = raw.sJobs.data() + raw.sJobs.size();
    const auto [ptr, ec] = std::from_chars(raw.sJobs.data(), end, options.nJobs);
    if (ec != std::errc() || ptr != end || options.nJobs == 0) {
        sError = "-j braucht eine Zahl ab 1, nicht " + raw.sJobs;
        return false;
    }
    return true;
}

// The patterns of --include: none empty.
bool ReadPatterns(const ReportOptions& options, std::string& sError)
{
    // Only emptiness is tested. The patterns are already in options, where the library put them,
    // and a call without --include passes because the loop has nothing to do.
    for (const std::string& s : options.includes)
        if (s.empty()) {
            sError = "--include braucht ein Muster";
            return false;
        }
    return true;
}

// The paths: at least one, or a list of them.
bool AnyPage(const RawArguments& raw, const ReportOptions& options, std::string& sError)
{
    // --files-from alone is enough, as the paths may all come from that list. The list is not
    // opened here, so one that names no page still passes.
    if (options.paths.empty() && raw.filesFrom.empty()) {
        sError = "keine HTML-Datei angegeben";
        return false;
    }
    return true;
}

// The options of the remote check; false with sError on a wrong value.
bool ReadRemoteOptions(const RawArguments& raw, ReportOptions& options, std::string& sError)
{
    // Numbers and the status list go through local texts first, since they have to be converted.
    // The two file names are taken straight into options and are only tested for being empty
    // further down.
    std::string sHost, sMax, sTimeout, sAccept, sMaxAge;
    if (!TakeOne(raw.hostConcurrency, "--host-concurrency", sHost, sError)
        || !TakeOne(raw.maxConcurrency, "--max-concurrency", sMax, sError)
        || !TakeOne(raw.timeout, "--timeout", sTimeout, sError)
        || !TakeOne(raw.accept, "--accept", sAccept, sError)
        || !TakeOne(raw.cache, "--cache", options.sCache, sError)
        || !TakeOne(raw.maxCacheAge, "--max-cache-age", sMaxAge, sError)
        || !TakeOne(raw.cacert, "--cacert", options.sCaCert, sError))
        return false;
    // The lists are used for this, not the values, so that "--timeout" with a wrong or empty value
    // but without --remote is answered with the missing --remote first. An option added to this
    // group must be added here too, or it would be ignored in silence when --remote is absent.
    const bool bAny = !raw.hostConcurrency.empty() || !raw.maxConcurrency.empty()
        || !raw.timeout.empty() || !raw.accept.empty() || !raw.cache.empty()
        || !raw.maxCacheAge.empty() || !raw.cacert.empty();
    if (bAny && !options.bRemote) {
        sError = "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote";
        return false;
    }
    // Together with the test above this makes a chain: the options of the group need --remote, and
    // --remote needs --check.
    if (options.bRemote && !options.bCheck) {
        sError = "--remote gilt nur mit --check";
        return false;
    }
    // The list is tested first because ReadCount refuses an empty text: without that test, leaving
    // the option out would be an error. ReadCount writes straight into the field, which keeps its
    // default when the option is absent.
    if (!raw.hostConcurrency.empty() && !ReadCount(sHost, 1, 1000, options.nHostConcurrency)) {
        sError = "--host-concurrency braucht eine Zahl von 1 bis 1000, nicht " + sHost;
        return false;
    }
    if (!raw.maxConcurrency.empty() && !ReadCount(sMax, 1, 1000, options.nMaxConcurrency)) {
        sError = "--max-concurrency braucht eine Zahl von 1 bis 1000, nicht " + sMax;
        return false;
    }
    if (!raw.timeout.empty()) {
        const std::optional<int64_t> nMs = ReadMilliseconds(sTimeout);
        // The missing value is tested before it is read. "0" and "0.000" are well written but give
        // 0 ms and are refused, "0.001" gives 1 and is the smallest accepted. "3600" gives 3600000
        // and is just allowed, "3600.001" is not.
        if (!nMs || *nMs < 1 || *nMs > 3600 * 1000) {
            sError = "--timeout braucht Sekunden von 0.001 bis 3600, nicht " + sTimeout;
            return false;
        }
        options.nTimeoutMs = *nMs;
    }
    if (!raw.accept.empty() && !options.accepted.Parse(sAccept)) {
        sError = "--accept braucht Status wie 200..299,403, nicht " + sAccept;
        return false;
    }
    if (!raw.cache.empty() && options.sCache.empty()) {
        sError = "--cache braucht einen Dateinamen";
        return false;
    }
    // Unlike the time limits, this takes whole seconds only, so "0.5" stops at the dot and is
    // refused. 0 is a valid age.
    if (!raw.maxCacheAge.empty()) {
        const char* end = sMaxAge.data() + sMaxAge.size();
        const auto [ptr, ec] = std::from_chars(sMaxAge.data(), end, options.nMaxCacheAgeSeconds);
        if (ec != std::errc() || ptr != end || options.nMaxCacheAgeSeconds < 0) {
            sError = "--max-cache-age braucht Sekunden ab 0, nicht " + sMaxAge;
            return false;
        }
    }
    if (!raw.cacert.empty() && options.sCaCert.empty()) {
        sError = "--cacert braucht einen Dateinamen";
        return false;
    }
    return true;
}

// The options of the remote check's time, pace, retries and headers: registered with the
// library by Add, read into the options by Read.
struct RemoteLimitOptions
{
    std::vector<std::string> maxTime, rate, retryErrors, headers, userAgent, redirects, listRemote;
    bool bInsecure = false, bRequireHttps = false, bRobots = false;

    void Add(CLI::App& app)
    {
        app.add_option("--max-time", maxTime)->allow_extra_args(false);
        app.add_option("--rate", rate)->allow_extra_args(false);
        app.add_option("--retry-errors", retryErrors)->allow_extra_args(false);
        // The one list here that may have several entries: Read goes through all of them and does
        // not pass it to TakeOne.
        app.add_option("--header", headers)->allow_extra_args(false);
        app.add_option("--user-agent", userAgent)->allow_extra_args(false);
        app.add_flag("--insecure", bInsecure);
        app.add_option("--redirects", redirects)->allow_extra_args(false);
        app.add_flag("--require-https", bRequireHttps);
        app.add_flag("--robots", bRobots);
        app.add_option("--list-remote", listRemote)->allow_extra_args(false);
    }

    // False with sError on a wrong value, or one given without --remote.
    bool Read(ReportOptions& options, std::string& sError) const
    {
        std::string sMaxTime, sRate, sRetry, sRedirects;
        if (!TakeOne(maxTime, "--max-time", sMaxTime, sError)
            || !TakeOne(rate, "--rate", sRate, sError)
            || !TakeOne(retryErrors, "--retry-errors", sRetry, sError)
            || !TakeOne(userAgent, "--user-agent", options.sUserAgent, sError)
            || !TakeOne(redirects, "--redirects", sRedirects, sError)
            || !TakeOne(listRemote, "--list-remote", options.sListRemote, sError))
            return false;
        // The group test has the same wording as the one in ReadRemoteOptions, and runs after it.
        // By then --remote has been tied to --check, so Read does not ask for that again. A new
        // member has to be added to this test too.
        const bool bAny = !maxTime.empty() || !rate.empty() || !retryErrors.empty()
            || !headers.empty() || !userAgent.empty() || bInsecure || !redirects.empty()
            || bRequireHttps || bRobots || !listRemote.empty();
        if (bAny && !options.bRemote) {
            sError = "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote";
            return false;
        }
        if (!maxTime.empty()) {
            const std::optional<int64_t> nMs = ReadMilliseconds(sMaxTime);
            // Seconds are compared as milliseconds, so the upper limit of 604800 s is 604800000.
            // As with --timeout, a value that comes to 0 ms is refused.
            if (!nMs || *nMs < 1 || *nMs > int64_t(604800) * 1000) {
                sError = "--max-time braucht Sekunden von 0.001 bis 604800, nicht " + sMaxTime;
                return false;
            }
            options.nMaxTimeMs = *nMs;
        }
        if (!rate.empty() && !ReadCount(sRate, 1, 1000, options.nRatePerServer)) {
            sError = "--rate braucht eine Zahl von 1 bis 1000, nicht " + sRate;
            return false;
        }
        // Here 0 is in range, and asks for no retries, whereas the counts for connections and for
        // --rate begin at 1.
        if (!retryErrors.empty() && !ReadCount(sRetry, 0, 10, options.nRetryErrors)) {
            sError = "--retry-errors braucht eine Zahl von 0 bis 10, nicht " + sRetry;
            return false;
        }
        for (const std::string& sGiven : headers) {
            // HOST=NAME:VALUE: a header for the hosts the pattern matches. A header's name holds
            // no "=" (it is no token character), so one before the first ":" ends a pattern.
            const size_t nEquals = sGiven.find('=');
            // "a.org=X-T:1" has its "=" at 5 and its ":" at 9, so it splits into the pattern
            // "a.org" and the header "X-T:1". In "X-T:a=b" the ":" comes first, and the "="
            // belongs to the value. Without any ":" find gives npos, the text counts as having a
            // pattern, and IsHeader then refuses the rest.
            const bool bForHosts = nEquals != std::string::npos && nEquals < sGiven.find(':');
            const std::string sHeader = bForHosts ? sGiven.substr(nEquals + 1) : sGiven;
            // The pattern must not be empty, so "=X-T:1" is refused instead of being taken as a
            // header for every host. Nothing is trimmed: a blank after the ":" stays part of the
            // stored header, and one before it makes the name invalid.
            if (!IsHeader(sHeader)
                || (bForHosts && (nEquals == 0 || HasControl(sGiven.substr(0, nEquals))))) {
                sError = "--header braucht [RECHNER=]NAME:WERT (NAME ohne Leerzeichen, WERT ohne "
                         "Steuerzeichen), nicht "
                    + sGiven;
                return false;
            }
            if (bForHosts)
                options.hostHeaders.emplace_back(sGiven.substr(0, nEquals), sHeader);
            else
                options.headers.push_back(sHeader);
        }
        // A call without --user-agent leaves sUserAgent as it was, and it is then not judged. A
        // given one must hold something, and no line break, since it becomes a header line of its
        // own.
        if (!userAgent.empty() && (options.sUserAgent.empty() || HasControl(options.sUserAgent))) {
            sError = "--user-agent braucht einen Text ohne Steuerzeichen";
            return false;
        }
        options.bInsecure = bInsecure;
        // Without --redirects the value ReportOptions starts with stays. The words are matched
        // exactly.
        if (!redirects.empty()) {
            if (sRedirects == "ok") {
                options.redirects = ReportOptions::Redirects::Ok;
            } else if (sRedirects == "warn") {
                options.redirects = ReportOptions::Redirects::Warn;
            } else if (sRedirects == "error") {
                options.redirects = ReportOptions::Redirects::Error;
            } else {
                sError = "--redirects braucht ok, warn oder error, nicht " + sRedirects;
                return false;
            }
        }
        if (!listRemote.empty() && options.sListRemote.empty()) {
            sError = "--list-remote braucht einen Dateinamen";
            return false;
        }
        options.bRequireHttps = bRequireHttps;
        options.bRobots = bRobots;
        return true;
    }

    // True for the characters below 0x20 except the tab, and for 0x7f. CR and LF are among them,
    // so a text that passes cannot break into a second header line. The cast matters where char is
    // signed: the bytes of "ü" in UTF-8 would be negative there, fall below 0x20 and be refused.
    static bool HasControl(std::string_view s)
    {
        for (const char c : s)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return true;
        return false;
    }

    // NAME:VALUE, NAME made of the characters HTTP allows in a header's name.
    static bool IsHeader(std::string_view s)
    {
        const size_t colon = s.find(':');
        if (colon == 0 || colon == std::string_view::npos || HasControl(s.substr(colon + 1)))
            return false;
        // The set holds neither the blank nor "=". Read depends on the latter when it takes an "="
        // before the first ":" for the end of a host pattern.
        for (const char c : s.substr(0, colon))
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                  || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos))
                return false;
        return true;
    }
};

} // namespace

// Builds the whole help as one text: the literals are joined when compiling, and only the size
// limit at the end is asked from MaxReportSizeText. The defaults and ranges named in between are
// plain words, not taken from ReportOptions or the readers above, so changing a default, a limit
// or an option means changing it here too.
std::string HelpText()
{
    return "Aufruf: linzor-report [OPTIONEN] PFAD...\n"
           "       linzor-report [OPTIONEN] --files-from LISTE [PFAD...]\n"
           "Untersucht HTML-Dateien und gibt ihre Berichte aus, Byte für Byte wie \"log.txt\".\n"
           "Ein Ordner steht für alle Seiten darin und in seinen Unterordnern: *.html, *.htm,\n"
           "*.xhtml in beliebiger Schreibweise. Versteckte Einträge (Name beginnt mit \".\") und\n"
           "Verknüpfungen auf Ordner werden übergangen. Bei mehreren Seiten steht vor jedem\n"
           "Bericht eine Zeile \"==> PFAD <==\"; die Seiten kommen in der Reihenfolge der\n"
           "Pfade, die eines Ordners nach Namen sortiert.\n"
           "\n"
           "  -o DATEI             die Ausgabe in DATEI schreiben statt auf die Standardausgabe\n"
           "  --format text|json   text: die Berichte (Vorgabe); json: eine JSON-Zeile je Seite\n"
           "                       (mit --check: je Problem)\n"
           "  --output-dir ORDNER  je Seite einen Bericht unter ORDNER schreiben, gegliedert\n"
           "                       wie der Baum (Name der Seite und \".txt\" oder \".json\")\n"
           "  --summary            statt der Berichte eine Übersicht aller Ziele aller Seiten:\n"
           "                       Anzahl insgesamt und Zahl der Seiten, die sie nennen\n"
           "  --check              statt der Berichte die Verweise prüfen, wie ein Browser sie\n"
           "                       liest: je Problem eine Zeile SEITE:ZEILE:SPALTE: MELDUNG\n"
           "                       (fehlende Datei, fehlender Anker); am Ende eine Zählzeile\n"
           "                       auf der Standardfehlerausgabe\n"
           "  --root ORDNER        die Wurzel der Site: \"/x\" von ORDNER aus, \"..\" nie darüber\n"
           "                       (Vorgabe: der angegebene Ordner; bei einer Datei ihr Ordner,\n"
           "                       \"..\" führt dann wie im Dateimanager darüber hinaus)\n"
           "  --format sarif       mit --check: ein SARIF-2.1.0-Protokoll\n"
           "  --format html        mit --summary, --check oder beiden: eine HTML-Seite mit\n"
           "                       Diagrammen, ohne Netz lesbar\n"
           "  --format markdown    mit --summary, --check oder beiden: Tabellen in Markdown\n"
           "                       für die Zusammenfassung eines CI-Laufs (höchstens 1 MiB)\n"
           "  --exclude REGEX      mit --check: Verweise, auf die REGEX (POSIX, erweitert, wie\n"
           "                       grep -E) passt, nicht prüfen (mehrfach möglich)\n"
           "  --no-fragments       mit --check: Anker (#...) nicht prüfen\n"
           "  --columns bytes|chars\n"
           "                       mit --check: was die Spalten zählen, Bytes oder Zeichen\n"
           "                       (Vorgabe: chars; SARIF zählt immer Zeichen)\n"
           "  --index-files NAMEN  mit --check: ein Ordner als Ziel gilt nur, wenn er eine der\n"
           "                       Dateien NAMEN (durch Kommas getrennt) enthält\n"
           "  --orphans            mit --check: Seiten nennen, auf die keine andere verweist\n"
           "                       (auch nicht mit einem Verweis, den --exclude ausnimmt);\n"
           "                       Seiten, die per meta refresh weiterleiten, nicht\n"
           "  --orphans-include-redirects\n"
           "                       mit --orphans: auch weiterleitende Seiten nennen\n"
           "  --entry SEITE        mit --orphans: SEITE ist ein Einstieg, keine Waise; auch\n"
           "                       ein Muster wie \"site/*/index.html\" (\"*\" ohne \"/\")\n"
           "                       (mehrfach möglich)\n"
           "  --site-url URL       mit --check: Verweise unter der veröffentlichten Adresse\n"
           "                       URL der Site als Dateien unter der Wurzel prüfen (mehrfach\n"
           "                       möglich)\n"
           "  --clean-urls         mit --check: ein fehlendes Ziel ohne Endung als NAME.html\n"
           "                       und NAME/index.html suchen\n"
           "  --remote             mit --check auch die http- und https-Verweise abfragen, jede\n"
           "                       URL einmal: HEAD, GET bei Ablehnung oder für einen Anker\n"
           "  --host-concurrency N\n"
           "                       höchstens N Verbindungen je Server zugleich, d. h. je\n"
           "                       Adresse und Port, unter wie vielen Namen auch (Vorgabe: 2)\n"
           "  --max-concurrency N  höchstens N Verbindungen insgesamt zugleich (Vorgabe: 64)\n"
           "  --timeout SEKUNDEN   Zeit für eine URL mit ihren Umleitungen, Wiederholungen und\n"
           "                       Wartezeiten (Vorgabe: 20)\n"
           "  --max-time SEKUNDEN  Zeit für alle entfernten Abfragen (Vorgabe: 600); was dann\n"
           "                       keine Antwort hat, gilt als nicht geprüft\n"
           "  --rate N             höchstens N Anfragen je Sekunde an einen Server\n"
           "  --retry-errors N     Status 500 bis 599 bis zu N-mal neu abfragen, nach 1, 2,\n"
           "                       4 ... Sekunden (Vorgabe: 0)\n"
           "  --header [RECHNER=]NAME:WERT\n"
           "                       die Kopfzeile mit jeder Anfrage senden, mit RECHNER nur\n"
           "                       an Rechner, deren Name das Muster trifft (mehrfach\n"
           "                       möglich; Authorization und Cookie nur an den Ursprung\n"
           "                       der URL)\n"
           "  --user-agent TEXT    der User-Agent der Anfragen statt \"linzor-report/VERSION\"\n"
           "  --insecure           Zertifikate und Namen der TLS-Server nicht prüfen\n"
           "  --redirects ok|warn|error\n"
           "                       dauerhafte Weiterleitungen (301, 308) auf ein Ziel, das\n"
           "                       antwortet: ok (Vorgabe), warn (melden, Rückgabewert bleibt)\n"
           "                       oder error (melden wie einen Fehler)\n"
           "  --require-https      http-Verweise melden, deren https-Form antwortet\n"
           "  --robots             robots.txt jedes Servers lesen und befolgen; was sie\n"
           "                       ausschließt, wird nicht abgefragt\n"
           "  --list-remote DATEI  jede abgefragte URL mit ihrem Ergebnis als CSV in DATEI\n"
           "                       schreiben (url,result,status,final,reason)\n"
           "  --accept STATUS      Status, die als in Ordnung gelten, z. B. \"200..299,403\"\n"
           "                       (Vorgabe: 200..299)\n"
           "  --cache DATEI        Antworten in DATEI für spätere Läufe merken und von dort\n"
           "                       nehmen (nur in einem eigenen Ordner des Benutzers)\n"
           "  --max-cache-age SEKUNDEN  gemerkte Antworten, die älter sind, neu abfragen\n"
           "                       (Vorgabe: 3600)\n"
           "  --cacert DATEI       den Zertifikaten in DATEI vertrauen statt denen des Systems\n"
           "  --include MUSTER     auch Dateien untersuchen, deren Name auf MUSTER passt,\n"
           "                       z. B. \"*.php\" (mehrfach möglich)\n"
           "  --hidden             auch versteckte Dateien und Ordner durchsuchen\n"
           "  --follow-links       auch Verknüpfungen auf Ordner durchsuchen\n"
           "  --files-from LISTE   auch die Pfade aus der Datei LISTE untersuchen, einer je\n"
           "                       Zeile (\"-\": die Standardeingabe), nach denen der "
           "Befehlszeile\n"
           "  -0                   die Pfade der LISTE sind durch NUL-Bytes getrennt\n"
           "  -j N                 N Seiten zugleich untersuchen (Vorgabe: alle Prozessorkerne;\n"
           "                       höchstens das Vierfache der Prozessorkerne)\n"
           "  --exit-zero          Rückgabewert 0, wenn alle Ausgaben erstellt und geschrieben\n"
           "                       sind, auch bei Seiten, die nicht untersucht wurden, und bei\n"
           "                       Problemen von --check; 2 und 3 bleiben\n"
           "  --quiet              keine Fortschrittszeile (sonst auf einem Terminal nach einer\n"
           "                       halben Sekunde auf der Standardfehlerausgabe)\n"
           "  --progress           die Fortschrittszeile zeigen, auch ohne Terminal\n"
           "  --stats DATEI        die Summen am Ende als ein JSON-Objekt in DATEI schreiben\n"
           "  --warc               jede genannte Datei als WARC-Archiv lesen (sonst: Namen\n"
           "                       auf .warc oder .warc.gz und Dateien, die mit einem\n"
           "                       WARC-Satz beginnen)\n"
           "  --help               diese Hilfe zeigen\n"
           "  --version            die Version zeigen\n"
           "\n"
           "Rückgabewert: der schwerste Fall über alle Seiten, in dieser Rangfolge:\n"
           "2 falscher Aufruf; 3 Bericht nicht erstellt oder nicht geschrieben (auch: Seite\n"
           "oder Ordner nicht lesbar); 4 ein Problem gefunden (--check, auch entfernte\n"
           "Verweise mit --remote, auch solche, die --max-time ungeprüft ließ); 1 nicht\n"
           "gefunden oder nicht untersucht (leer, oder mehr als 1 MiB; mit --check: mehr als\n"
        + MaxReportSizeText() + "); 0 untersucht.\n";
}

// Gives Run when options can be used, Usage with sError set when the call is wrong, and Help or
// Version when only that text is wanted. The readers write into options as they go, so after any
// result but Run it may be partly filled and should not be used. Defaults come from the object
// passed in, which should therefore be a fresh one.
ParseResult ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                               std::string& sError)
{
    // The call met most, one page and nothing else, reads the same without the library, whose
    // setting up of a dozen options costs more than the whole analysis of a small page.
    if (args.size() == 1 && !args.front().starts_with('-')) {
        // Everything else keeps its default. An argument with a leading dash goes the long way,
        // since it may be an option. An empty list of arguments does too, and ends in AnyPage's
        // message.
        options.paths = args;
        return ParseResult::Run;
    }
    CLI::App app;
    // The library keeps references to raw, remoteLimits and options and writes to them during
    // parse, so all three have to be alive, and every option declared, before ReadArguments is
    // called.
    RawArguments raw;
    DeclareOptions(app, raw, options);
    RemoteLimitOptions remoteLimits;
    remoteLimits.Add(app);
    if (!ReadArguments(app, args, sError))
        return ParseResult::Usage;
    // Asked before the readers, so "--help --foo" still shows the help though --foo is unknown.
    // Only what parse itself refuses, such as a missing value, goes ahead of it. With both flags
    // given, the help wins.
    if (raw.bHelp)
        return ParseResult::Help;
    if (raw.bVersion)
        return ParseResult::Version;
    // Looked at in this order: the first wrong one is named.
    const bool bRight = NothingLeftOver(app, sError) && TakeValues(raw, options, sError)
        && ReadFormat(raw, options, sError) && ReadCheckOptions(raw, options, sError)
        && ReadJobs(raw, options, sError) && ReadPatterns(options, sError)
        && ReadRemoteOptions(raw, options, sError) && remoteLimits.Read(options, sError)
        && AnyPage(raw, options, sError);
    return bRight ? ParseResult::Run : ParseResult::Usage;
}
