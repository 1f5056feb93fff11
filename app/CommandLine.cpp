/*
 * Both questions about the arguments look at the first one only: RequestOf chooses between window,
 * help and version, while FileArgument returns that argument unchecked, so its result is a file
 * name only after RequestOf answered Window.
 */
#include "app/CommandLine.h"

#include "platform/ProgramInfo.h"

StartRequest RequestOf(const std::vector<std::string>& args)
{
    // Calling front() on an empty vector is undefined, so this test must precede the comparisons.
    if (args.empty())
        return StartRequest::Window;
    if (args.front() == "--help")
        return StartRequest::Help;
    if (args.front() == "--version")
        return StartRequest::Version;
    // An unknown option such as "--foo" also ends here and counts as a file name.
    return StartRequest::Window;
}

std::string FileArgument(const std::vector<std::string>& args)
{
    // Joining the arguments into one text and splitting it again, as a single command-line
    // text has to be, loses every name that holds a double quote.
    return args.empty() ? std::string() : args.front();
}

std::string HelpText()
{
    // Adjacent literals join without a break, so the last two pieces print as one line.
    return "Aufruf: linzor [DATEI]\n"
           "Zeigt ein kleines Fenster, auf das eine HTML-Datei gezogen wird. Linzor schreibt\n"
           "die Statistik ihrer Links, Bilder, Stylesheets und Skripte in den Bericht\n"
           "\"log.txt\" und öffnet ihn im Textbetrachter des Desktops.\n"
           "DATEI wird gleich nach dem Start untersucht, als wäre sie auf das Fenster gezogen\n"
           "worden. Läuft Linzor schon, bekommt das offene Fenster DATEI und kommt nach vorn.\n"
           "\n"
           "  --help     diese Hilfe zeigen\n"
           "  --version  die Version zeigen\n"
           "\n"
           "Eine Datei, die \"--help\" oder \"--version\" heißt, wird als \"./--help\" "
           "angegeben.\n";
}

std::string VersionText()
{
    return "linzor (" + platform::ProductName() + ") " + std::to_string(platform::VersionMajor())
        + "." + std::to_string(platform::VersionMinor()) + "\n";
}
