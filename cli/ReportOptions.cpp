#include "cli/ReportOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <optional>
#include <string_view>

namespace {

// Options that take a value are read as lists, so that a second use is told apart from the
// first and refused in German rather than in the library's own words.
bool TakeOne(const std::vector<std::string>& values, const char* name, std::string& sValue,
             std::string& sError)
{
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
    const size_t colon = sWhat.find(':');
    if (colon == std::string::npos || colon == 0)
        return "einer Option fehlt ihr Wert";
    return sWhat.substr(0, colon) + " braucht einen Wert";
}

// A whole number from nMin to nMax.
bool ReadCount(const std::string& sValue, unsigned nMin, unsigned nMax, unsigned& n)
{
    const char* end = sValue.data() + sValue.size();
    const auto [ptr, ec] = std::from_chars(sValue.data(), end, n);
    return ec == std::errc() && ptr == end && n >= nMin && n <= nMax;
}

// Seconds written as digits with up to three decimals ("20", "0.25"), in milliseconds. Read by
// hand: the standard reading of a floating-point number would load the math library at every
// start of the command.
std::optional<int64_t> ReadMilliseconds(std::string_view s)
{
    const size_t dot = s.find('.');
    const std::string_view sWhole = s.substr(0, dot);
    const std::string_view sPart = dot == std::string_view::npos ? "" : s.substr(dot + 1);
    if (sWhole.empty() || sWhole.size() > 7 || sPart.size() > 3
        || (dot != std::string_view::npos && sPart.empty()))
        return std::nullopt;
    int64_t nMs = 0;
    for (const char c : sWhole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        nMs = nMs * 10 + (c - '0');
    }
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

// The options of the remote check; false with sError on a wrong value.
bool ReadRemoteOptions(const std::vector<std::string>& host, const std::vector<std::string>& max,
                       const std::vector<std::string>& timeout,
                       const std::vector<std::string>& accept,
                       const std::vector<std::string>& cache,
                       const std::vector<std::string>& maxAge,
                       const std::vector<std::string>& cacert, ReportOptions& options,
                       std::string& sError)
{
    std::string sHost, sMax, sTimeout, sAccept, sMaxAge;
    if (!TakeOne(host, "--host-concurrency", sHost, sError)
        || !TakeOne(max, "--max-concurrency", sMax, sError)
        || !TakeOne(timeout, "--timeout", sTimeout, sError)
        || !TakeOne(accept, "--accept", sAccept, sError)
        || !TakeOne(cache, "--cache", options.sCache, sError)
        || !TakeOne(maxAge, "--max-cache-age", sMaxAge, sError)
        || !TakeOne(cacert, "--cacert", options.sCaCert, sError))
        return false;
    const bool bAny = !host.empty() || !max.empty() || !timeout.empty() || !accept.empty()
        || !cache.empty() || !maxAge.empty() || !cacert.empty();
    if (bAny && !options.bRemote) {
        sError = "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote";
        return false;
    }
    if (options.bRemote && !options.bCheck) {
        sError = "--remote gilt nur mit --check";
        return false;
    }
    if (!host.empty() && !ReadCount(sHost, 1, 1000, options.nHostConcurrency)) {
        sError = "--host-concurrency braucht eine Zahl von 1 bis 1000, nicht " + sHost;
        return false;
    }
    if (!max.empty() && !ReadCount(sMax, 1, 1000, options.nMaxConcurrency)) {
        sError = "--max-concurrency braucht eine Zahl von 1 bis 1000, nicht " + sMax;
        return false;
    }
    if (!timeout.empty()) {
        const std::optional<int64_t> nMs = ReadMilliseconds(sTimeout);
        if (!nMs || *nMs < 1 || *nMs > 3600 * 1000) {
            sError = "--timeout braucht Sekunden von 0.001 bis 3600, nicht " + sTimeout;
            return false;
        }
        options.nTimeoutMs = *nMs;
    }
    if (!accept.empty() && !options.accepted.Parse(sAccept)) {
        sError = "--accept braucht Status wie 200..299,403, nicht " + sAccept;
        return false;
    }
    if (!cache.empty() && options.sCache.empty()) {
        sError = "--cache braucht einen Dateinamen";
        return false;
    }
    if (!maxAge.empty()) {
        const char* end = sMaxAge.data() + sMaxAge.size();
        const auto [ptr, ec] = std::from_chars(sMaxAge.data(), end, options.nMaxCacheAgeSeconds);
        if (ec != std::errc() || ptr != end || options.nMaxCacheAgeSeconds < 0) {
            sError = "--max-cache-age braucht Sekunden ab 0, nicht " + sMaxAge;
            return false;
        }
    }
    if (!cacert.empty() && options.sCaCert.empty()) {
        sError = "--cacert braucht einen Dateinamen";
        return false;
    }
    return true;
}

// The options of the remote check's time, pace, retries and headers: registered with the
// library by Add, read into the options by Read.
struct RemoteLimitOptions
{
    std::vector<std::string> maxTime, rate, retryErrors, headers, userAgent;
    bool bInsecure = false;

    void Add(CLI::App& app)
    {
        app.add_option("--max-time", maxTime)->allow_extra_args(false);
        app.add_option("--rate", rate)->allow_extra_args(false);
        app.add_option("--retry-errors", retryErrors)->allow_extra_args(false);
        app.add_option("--header", headers)->allow_extra_args(false);
        app.add_option("--user-agent", userAgent)->allow_extra_args(false);
        app.add_flag("--insecure", bInsecure);
    }

    // False with sError on a wrong value, or one given without --remote.
    bool Read(ReportOptions& options, std::string& sError) const
    {
        std::string sMaxTime, sRate, sRetry;
        if (!TakeOne(maxTime, "--max-time", sMaxTime, sError)
            || !TakeOne(rate, "--rate", sRate, sError)
            || !TakeOne(retryErrors, "--retry-errors", sRetry, sError)
            || !TakeOne(userAgent, "--user-agent", options.sUserAgent, sError))
            return false;
        const bool bAny = !maxTime.empty() || !rate.empty() || !retryErrors.empty()
            || !headers.empty() || !userAgent.empty() || bInsecure;
        if (bAny && !options.bRemote) {
            sError = "die Optionen der Abfrage entfernter Verweise gelten nur mit --remote";
            return false;
        }
        if (!maxTime.empty()) {
            const std::optional<int64_t> nMs = ReadMilliseconds(sMaxTime);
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
        if (!retryErrors.empty() && !ReadCount(sRetry, 0, 10, options.nRetryErrors)) {
            sError = "--retry-errors braucht eine Zahl von 0 bis 10, nicht " + sRetry;
            return false;
        }
        for (const std::string& sHeader : headers) {
            if (!IsHeader(sHeader)) {
                sError = "--header braucht NAME:WERT (NAME ohne Leerzeichen, WERT ohne "
                         "Steuerzeichen), nicht "
                    + sHeader;
                return false;
            }
            options.headers.push_back(sHeader);
        }
        if (!userAgent.empty() && (options.sUserAgent.empty() || HasControl(options.sUserAgent))) {
            sError = "--user-agent braucht einen Text ohne Steuerzeichen";
            return false;
        }
        options.bInsecure = bInsecure;
        return true;
    }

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
        for (const char c : s.substr(0, colon))
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                  || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos))
                return false;
        return true;
    }
};

} // namespace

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
           "                       (Vorgabe: der angegebene Ordner, bei einer Datei ihr Ordner)\n"
           "  --format sarif       mit --check: ein SARIF-2.1.0-Protokoll\n"
           "  --exclude REGEX      mit --check: Verweise, auf die REGEX (POSIX, erweitert, wie\n"
           "                       grep -E) passt, nicht prüfen (mehrfach möglich)\n"
           "  --no-fragments       mit --check: Anker (#...) nicht prüfen\n"
           "  --index-files NAMEN  mit --check: ein Ordner als Ziel gilt nur, wenn er eine der\n"
           "                       Dateien NAMEN (durch Kommas getrennt) enthält\n"
           "  --orphans            mit --check: Seiten nennen, auf die keine andere verweist\n"
           "  --entry SEITE        mit --orphans: SEITE ist ein Einstieg, keine Waise\n"
           "                       (mehrfach möglich)\n"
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
           "  --header NAME:WERT   die Kopfzeile mit jeder Anfrage senden (mehrfach möglich;\n"
           "                       Authorization und Cookie nur an den Ursprung der URL)\n"
           "  --user-agent TEXT    der User-Agent der Anfragen statt \"linzor-report/VERSION\"\n"
           "  --insecure           Zertifikate und Namen der TLS-Server nicht prüfen\n"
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
           "  --help               diese Hilfe zeigen\n"
           "  --version            die Version zeigen\n"
           "\n"
           "Rückgabewert: der schwerste Fall über alle Seiten, in dieser Rangfolge:\n"
           "2 falscher Aufruf; 3 Bericht nicht erstellt oder nicht geschrieben (auch: Seite\n"
           "oder Ordner nicht lesbar); 4 ein Problem gefunden (--check, auch entfernte\n"
           "Verweise mit --remote, auch solche, die --max-time ungeprüft ließ); 1 nicht\n"
           "gefunden oder nicht untersucht (leer, oder mehr als 1 MiB; mit --check: mehr als\n"
           "64 MiB); 0 untersucht.\n";
}

ParseResult ParseReportOptions(const std::vector<std::string>& args, ReportOptions& options,
                               std::string& sError)
{
    // The call met most, one page and nothing else, reads the same without the library, whose
    // setting up of a dozen options costs more than the whole analysis of a small page.
    if (args.size() == 1 && !args.front().starts_with('-')) {
        options.paths = args;
        return ParseResult::Run;
    }
    CLI::App app;
    app.set_help_flag();
    app.allow_extras();
    std::vector<std::string> output, outputDir, root, format, jobs, filesFrom;
    std::vector<std::string> hostConcurrency, maxConcurrency, timeout, accept, cache, maxCacheAge,
        cacert;
    bool bHelp = false, bVersion = false;
    app.add_flag("--help", bHelp);
    app.add_flag("--version", bVersion);
    app.add_option("-o", output)->type_name("DATEI")->allow_extra_args(false);
    app.add_option("--output-dir", outputDir)->allow_extra_args(false);
    app.add_option("--root", root)->allow_extra_args(false);
    app.add_option("--format", format)->allow_extra_args(false);
    app.add_option("-j", jobs)->allow_extra_args(false);
    app.add_option("--include", options.includes)->allow_extra_args(false);
    app.add_option("--files-from", filesFrom)->allow_extra_args(false);
    app.add_flag("-0", options.bNulSeparated);
    app.add_flag("--summary", options.bSummary);
    app.add_flag("--check", options.bCheck);
    app.add_flag("--hidden", options.bHidden);
    app.add_flag("--follow-links", options.bFollowLinks);
    std::vector<std::string> indexFiles;
    app.add_option("--exclude", options.excludes)->allow_extra_args(false);
    app.add_option("--entry", options.entries)->allow_extra_args(false);
    app.add_option("--index-files", indexFiles)->allow_extra_args(false);
    app.add_flag("--no-fragments", options.bNoFragments);
    app.add_flag("--orphans", options.bOrphans);
    app.add_flag("--remote", options.bRemote);
    app.add_option("--host-concurrency", hostConcurrency)->allow_extra_args(false);
    app.add_option("--max-concurrency", maxConcurrency)->allow_extra_args(false);
    app.add_option("--timeout", timeout)->allow_extra_args(false);
    app.add_option("--accept", accept)->allow_extra_args(false);
    app.add_option("--cache", cache)->allow_extra_args(false);
    app.add_option("--max-cache-age", maxCacheAge)->allow_extra_args(false);
    app.add_option("--cacert", cacert)->allow_extra_args(false);
    RemoteLimitOptions remoteLimits;
    remoteLimits.Add(app);
    app.add_option("PFAD", options.paths);

    // The library takes the arguments last one first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        sError = MissingValueMessage(e.what());
        return ParseResult::Usage;
    } catch (const CLI::ParseError& e) {
        sError = std::string("falscher Aufruf: ") + e.what();
        return ParseResult::Usage;
    }
    if (bHelp)
        return ParseResult::Help;
    if (bVersion)
        return ParseResult::Version;
    // The library keeps a "--" among what it did not take; it only ends the options.
    for (const std::string& sExtra : app.remaining()) {
        if (sExtra == "--")
            continue;
        sError
            = (sExtra.starts_with('-') ? "unbekannte Option " : "überzähliges Argument ") + sExtra;
        return ParseResult::Usage;
    }
    std::string sFormat, sJobs;
    if (!TakeOne(output, "-o", options.sOutput, sError)
        || !TakeOne(outputDir, "--output-dir", options.sOutputDir, sError)
        || !TakeOne(root, "--root", options.sRoot, sError)
        || !TakeOne(format, "--format", sFormat, sError) || !TakeOne(jobs, "-j", sJobs, sError)
        || !TakeOne(filesFrom, "--files-from", options.sFilesFrom, sError))
        return ParseResult::Usage;
    if (!filesFrom.empty() && options.sFilesFrom.empty()) {
        sError = "--files-from braucht eine Datei";
        return ParseResult::Usage;
    }
    if (options.bNulSeparated && filesFrom.empty()) {
        sError = "-0 gilt nur zusammen mit --files-from";
        return ParseResult::Usage;
    }
    if (!output.empty() && options.sOutput.empty()) {
        sError = "-o braucht einen Dateinamen";
        return ParseResult::Usage;
    }
    if (!outputDir.empty() && options.sOutputDir.empty()) {
        sError = "--output-dir braucht einen Ordner";
        return ParseResult::Usage;
    }
    if (!root.empty() && options.sRoot.empty()) {
        sError = "--root braucht einen Ordner";
        return ParseResult::Usage;
    }
    if (sFormat == "json") {
        options.format = OutputFormat::Json;
    } else if (sFormat == "sarif") {
        options.format = OutputFormat::Sarif;
    } else if (!format.empty() && sFormat != "text") {
        sError = "--format kennt nur text, json und sarif, nicht " + sFormat;
        return ParseResult::Usage;
    }
    // The options of the site check mean nothing without it.
    const bool bCheckOption = options.format == OutputFormat::Sarif || !options.excludes.empty()
        || !options.entries.empty() || !indexFiles.empty() || options.bNoFragments
        || options.bOrphans;
    if (bCheckOption && !options.bCheck) {
        sError = "--format sarif, --exclude, --entry, --index-files, --no-fragments und "
                 "--orphans gelten nur mit --check";
        return ParseResult::Usage;
    }
    if (options.format == OutputFormat::Sarif
        && (options.bSummary || !options.sOutputDir.empty())) {
        sError = "--format sarif gilt nur für --check allein";
        return ParseResult::Usage;
    }
    if (indexFiles.size() > 1) {
        sError = "--index-files ist nur einmal erlaubt";
        return ParseResult::Usage;
    }
    for (const std::string& sList : indexFiles) {
        size_t i = 0;
        for (;;) {
            const size_t comma = sList.find(',', i);
            const std::string sName
                = sList.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            if (sName.empty() || sName.find('/') != std::string::npos || sName == "."
                || sName == "..") {
                sError = "--index-files braucht Dateinamen, durch Kommas getrennt, nicht " + sList;
                return ParseResult::Usage;
            }
            options.indexFiles.push_back(sName);
            if (comma == std::string::npos)
                break;
            i = comma + 1;
        }
    }
    for (const std::string& s : options.excludes)
        if (s.empty()) {
            sError = "--exclude braucht einen regulären Ausdruck";
            return ParseResult::Usage;
        }
    if (!jobs.empty()) {
        const char* end = sJobs.data() + sJobs.size();
        const auto [ptr, ec] = std::from_chars(sJobs.data(), end, options.nJobs);
        if (ec != std::errc() || ptr != end || options.nJobs == 0) {
            sError = "-j braucht eine Zahl ab 1, nicht " + sJobs;
            return ParseResult::Usage;
        }
    }
    for (const std::string& s : options.includes)
        if (s.empty()) {
            sError = "--include braucht ein Muster";
            return ParseResult::Usage;
        }
    if (!ReadRemoteOptions(hostConcurrency, maxConcurrency, timeout, accept, cache, maxCacheAge,
                           cacert, options, sError))
        return ParseResult::Usage;
    if (!remoteLimits.Read(options, sError))
        return ParseResult::Usage;
    if (options.paths.empty() && filesFrom.empty()) {
        sError = "keine HTML-Datei angegeben";
        return ParseResult::Usage;
    }
    return ParseResult::Run;
}
