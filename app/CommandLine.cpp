/*
 * Turns the arguments into a start request, a file name or a text to print, looking at the first
 * argument alone. The functions share no state and print nothing themselves, so acting on the
 * results is left to the caller.
 */
#include "app/CommandLine.h"

#include "platform/ProgramInfo.h"

StartRequest RequestOf(const std::vector<std::string>& args)
{
    // Has to come first: front() on an empty vector is undefined.
    if (args.empty())
        return StartRequest::Window;
    if (args.front() == "--help" || args.front() == "-h")
        return StartRequest::Help;
    if (args.front() == "--version" || args.front() == "-V")
        return StartRequest::Version;
    // An unknown option is no error: "-v" or "--help=x" matches nothing above and counts as a file
    // name.
    return StartRequest::Window;
}

// Does not filter options: for { "--help" } it returns "--help", so the result names a file only
// where RequestOf gives Window.
std::string FileArgument(const std::vector<std::string>& args)
{
    // Joining the arguments into one text and splitting it again, as a single command-line
    // text has to be, loses every name that holds a double quote.
    return args.empty() ? std::string() : args.front();
}

// The options are listed by hand and must be kept in step with RequestOf.
std::string HelpText()
{
    return "Aufruf: linzor [DATEI|ORDNER]\n"
           "Zeigt ein kleines Fenster, auf das eine HTML-Datei gezogen wird. Linzor schreibt\n"
           "die Statistik ihrer Links, Bilder, Stylesheets und Skripte in den Bericht\n"
           "\"log.txt\" und öffnet ihn im Textbetrachter des Desktops. Für einen Ordner\n"
           "schreibt es die Übersicht aller HTML-Seiten darin, wie sie\n"
           "\"linzor-report --summary ORDNER\" schreibt, nach \"summary.txt\", und als Seite\n"
           "mit Diagrammen nach \"summary.html\", die es im Browser des Desktops öffnet.\n"
           "Eine DATEI oder ein ORDNER wird gleich nach dem Start untersucht, wie auf das\n"
           "Fenster gezogen. Läuft Linzor schon, übernimmt das offene Fenster die Angabe und\n"
           "kommt nach vorn.\n"
           "\n"
           "  -h, --help     diese Hilfe zeigen\n"
           "  -V, --version  die Version zeigen\n"
           "\n"
           "Im Fenster wählt Strg+O eine Datei oder einen Ordner; Esc hält eine laufende\n"
           "Übersicht an, sonst schließen Esc und Strg+Q das Fenster.\n"
           "\n"
           "Eine Datei, die \"-h\" oder \"--help\" heißt, wird als \"./-h\" angegeben.\n";
}

std::string VersionText()
{
    // The numbers are not padded: major 1 and minor 5 end the line in "1.5".
    return "linzor (" + platform::ProductName() + ") " + std::to_string(platform::VersionMajor())
        + "." + std::to_string(platform::VersionMinor()) + "\n";
}
