#include "cli/ReportCommand.h"

#include "analysis/PageScan.h"
#include "analysis/ReportWriter.h"
#include "platform/FileSystem.h"
#include "platform/ProgramInfo.h"

#include <ostream>

namespace {

constexpr const char* kName = "linzor-report";

void PrintHelp(std::ostream& out)
{
    out << "Aufruf: " << kName << " [-o DATEI] HTML-DATEI\n"
        << "Untersucht HTML-DATEI und gibt den Bericht aus, Byte für Byte wie \"log.txt\".\n"
        << "\n"
        << "  -o DATEI    den Bericht in DATEI schreiben statt auf die Standardausgabe\n"
        << "  --help      diese Hilfe zeigen\n"
        << "  --version   die Version zeigen\n"
        << "\n"
        << "Rückgabewert: 0 untersucht, 1 nicht gefunden oder nicht untersucht,\n"
        << "2 falscher Aufruf, 3 Bericht nicht erstellt oder nicht geschrieben.\n";
}

int Usage(std::ostream& err, const std::string& sWhat)
{
    err << kName << ": " << sWhat << " (Hilfe: " << kName << " --help)\n";
    return kExitUsage;
}

} // namespace

int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string sFile;
    std::string sOutput;
    bool bHaveFile = false;
    bool bHaveOutput = false;
    bool bOptions = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (bOptions && a == "--help") {
            PrintHelp(out);
            return out.flush() ? kExitScanned : kExitFailed;
        }
        if (bOptions && a == "--version") {
            out << kName << " (" << platform::ProductName() << ") " << platform::VersionMajor()
                << "." << platform::VersionMinor() << "\n";
            return out.flush() ? kExitScanned : kExitFailed;
        }
        if (bOptions && a == "--") {
            bOptions = false;
        } else if (bOptions && a == "-o") {
            if (i + 1 >= args.size())
                return Usage(err, "-o braucht einen Dateinamen");
            if (bHaveOutput)
                return Usage(err, "-o ist nur einmal erlaubt");
            sOutput = args[++i];
            bHaveOutput = true;
        } else if (bOptions && a.size() > 1 && a[0] == '-') {
            return Usage(err, "unbekannte Option " + a);
        } else {
            if (bHaveFile)
                return Usage(err, "nur eine HTML-Datei ist erlaubt");
            sFile = a;
            bHaveFile = true;
        }
    }
    if (!bHaveFile)
        return Usage(err, "keine HTML-Datei angegeben");
    if (bHaveOutput && sOutput.empty())
        return Usage(err, "-o braucht einen Dateinamen");

    Findings findings;
    if (platform::Status status = ScanPage(sFile, findings); !status.ok()) {
        err << kName << ": Datei nicht lesbar: " << status.ToString() << "\n";
        return kExitFailed;
    }
    std::string sReport;
    report::WriteReport(findings, sReport);

    if (bHaveOutput) {
        if (platform::Status status = platform::WriteOutput(sOutput, sReport); !status.ok()) {
            err << kName << ": Bericht nicht geschrieben: " << status.ToString() << "\n";
            return kExitFailed;
        }
    } else if (!out.write(sReport.data(), static_cast<std::streamsize>(sReport.size()))
               || !out.flush()) {
        err << kName << ": Bericht nicht geschrieben: Fehler beim Schreiben der Standardausgabe\n";
        return kExitFailed;
    }
    return findings.outcome == PageOutcome::Scanned ? kExitScanned : kExitNotScanned;
}
