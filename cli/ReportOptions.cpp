#include "cli/ReportOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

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

} // namespace

std::string HelpText()
{
    return "Aufruf: linzor-report [OPTIONEN] PFAD...\n"
           "Untersucht HTML-Dateien und gibt ihre Berichte aus, Byte für Byte wie \"log.txt\".\n"
           "Ein Ordner steht für alle Seiten darin und in seinen Unterordnern: *.html, *.htm,\n"
           "*.xhtml in beliebiger Schreibweise. Versteckte Einträge (Name beginnt mit \".\") und\n"
           "Verknüpfungen auf Ordner werden übergangen. Bei mehreren Seiten steht vor jedem\n"
           "Bericht eine Zeile \"==> PFAD <==\"; die Seiten kommen in der Reihenfolge der\n"
           "Pfade, die eines Ordners nach Namen sortiert.\n"
           "\n"
           "  -o DATEI             die Ausgabe in DATEI schreiben statt auf die Standardausgabe\n"
           "  --format text|json   text: die Berichte (Vorgabe); json: eine JSON-Zeile je Seite\n"
           "  --output-dir ORDNER  je Seite einen Bericht unter ORDNER schreiben, gegliedert\n"
           "                       wie der Baum (Name der Seite und \".txt\" oder \".json\")\n"
           "  --summary            statt der Berichte eine Übersicht aller Ziele aller Seiten:\n"
           "                       Anzahl insgesamt und Zahl der Seiten, die sie nennen\n"
           "  --check              statt der Berichte die lokalen Verweise nennen, unter denen\n"
           "                       keine Datei und kein Ordner liegt\n"
           "  --root ORDNER        Verweise, die mit \"/\" beginnen, von ORDNER aus suchen\n"
           "                       (Vorgabe: der angegebene Ordner, bei einer Datei ihr Ordner)\n"
           "  --include MUSTER     auch Dateien untersuchen, deren Name auf MUSTER passt,\n"
           "                       z. B. \"*.php\" (mehrfach möglich)\n"
           "  --hidden             auch versteckte Dateien und Ordner durchsuchen\n"
           "  --follow-links       auch Verknüpfungen auf Ordner durchsuchen\n"
           "  -j N                 N Seiten zugleich untersuchen (Vorgabe: alle Prozessorkerne;\n"
           "                       höchstens das Vierfache der Prozessorkerne)\n"
           "  --help               diese Hilfe zeigen\n"
           "  --version            die Version zeigen\n"
           "\n"
           "Rückgabewert: der schwerste Fall über alle Seiten, in dieser Rangfolge:\n"
           "2 falscher Aufruf; 3 Bericht nicht erstellt oder nicht geschrieben (auch: Seite\n"
           "oder Ordner nicht lesbar); 4 lokale Datei fehlt (--check); 1 nicht gefunden oder\n"
           "nicht untersucht (leer, oder mehr als 1 MiB); 0 untersucht.\n";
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
    std::vector<std::string> output, outputDir, root, format, jobs;
    bool bHelp = false, bVersion = false;
    app.add_flag("--help", bHelp);
    app.add_flag("--version", bVersion);
    app.add_option("-o", output)->type_name("DATEI")->allow_extra_args(false);
    app.add_option("--output-dir", outputDir)->allow_extra_args(false);
    app.add_option("--root", root)->allow_extra_args(false);
    app.add_option("--format", format)->allow_extra_args(false);
    app.add_option("-j", jobs)->allow_extra_args(false);
    app.add_option("--include", options.includes)->allow_extra_args(false);
    app.add_flag("--summary", options.bSummary);
    app.add_flag("--check", options.bCheck);
    app.add_flag("--hidden", options.bHidden);
    app.add_flag("--follow-links", options.bFollowLinks);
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
        || !TakeOne(format, "--format", sFormat, sError) || !TakeOne(jobs, "-j", sJobs, sError))
        return ParseResult::Usage;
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
    } else if (!format.empty() && sFormat != "text") {
        sError = "--format kennt nur text und json, nicht " + sFormat;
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
    if (options.paths.empty()) {
        sError = "keine HTML-Datei angegeben";
        return ParseResult::Usage;
    }
    return ParseResult::Run;
}
