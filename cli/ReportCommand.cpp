#include "cli/ReportCommand.h"

#include "analysis/PageList.h"
#include "check/SiteCheck.h"
#include "cli/CommandMessage.h"
#include "cli/OutputSink.h"
#include "cli/PageOutput.h"
#include "cli/PageRun.h"
#include "cli/PagesInOrder.h"
#include "cli/PathListInput.h"
#include "cli/RemoteLinks.h"
#include "cli/ReportOptions.h"
#include "cli/WorstExit.h"
#include "forms/WriterForFormat.h"
#include "platform/ByteSink.h"
#include "platform/FileSystem.h"
#include "platform/FreedMemory.h"
#include "platform/OutputFile.h"
#include "platform/OutputTree.h"
#include "platform/ProgramInfo.h"
#include "pool/OrderedPool.h"
#include "text/ControlEscape.h"

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace {

// The most bytes of finished pages that wait for their turn, when one page holds up the rest
// (a slow page, a slow reader of standard output).
constexpr size_t kWaitingBytes = size_t(256) << 20;

int Usage(platform::ByteSink& err, const std::string& sWhat)
{
    Say(err, { sWhat, " (Hilfe: ", kCommandName, " --help)" });
    return kExitUsage;
}

// Parse: the command line read into options; the exit status when there is nothing to run
// (--help, --version, a usage error).
std::optional<int> Parse(const std::vector<std::string>& args, platform::ByteSink& out,
                         platform::ByteSink& err, ReportOptions& options)
{
    std::string sError;
    switch (ParseReportOptions(args, options, sError)) {
    case ParseResult::Usage:
        return Usage(err, sError);
    case ParseResult::Help:
        return out.Write(HelpText()) && out.Flush() ? kExitScanned : kExitFailed;
    case ParseResult::Version: {
        const std::string sVersion = std::string(kCommandName) + " (" + platform::ProductName()
            + ") " + std::to_string(platform::VersionMajor()) + "."
            + std::to_string(platform::VersionMinor()) + "\n";
        return out.Write(sVersion) && out.Flush() ? kExitScanned : kExitFailed;
    }
    case ParseResult::Run:
        break;
    }
    return std::nullopt;
}

// The site check's options from the command line's; false with sError for a bad expression.
bool MakeCheckOptions(const ReportOptions& options, SiteCheckOptions& check, std::string& sError)
{
    check.sRoot = options.sRoot;
    for (const std::string& sPattern : options.excludes) {
        std::string sWhy;
        auto regex = text::ExtendedRegex::Compile(sPattern, sWhy);
        if (!regex) {
            sError = "--exclude: kein regulärer Ausdruck: " + sPattern + " (" + sWhy + ")";
            return false;
        }
        check.excludes.push_back(std::move(regex));
    }
    check.entries = options.entries;
    check.indexFiles = options.indexFiles;
    check.bFragments = !options.bNoFragments;
    check.bOrphans = options.bOrphans;
    return true;
}

// Check options: those of --check made ready for the site check; the exit status of a usage
// error (a --root that is no folder, an expression that is none).
std::optional<int> CheckOptions(const ReportOptions& options, platform::FileSystem& disk,
                                platform::ByteSink& err, SiteCheckOptions& check)
{
    if (!options.bCheck)
        return std::nullopt;
    if (!options.sRoot.empty() && disk.KindOf(options.sRoot) != platform::FileKind::Directory)
        return Usage(err, "--root ist kein Ordner: " + text::EscapeControls(options.sRoot));
    if (std::string sError; !MakeCheckOptions(options, check, sError))
        return Usage(err, sError);
    return std::nullopt;
}

// The pages of a run.
struct RunPages
{
    std::vector<PageJob> jobs;
    // A list stands for several pages even when it names one: a pipe stage sees one form.
    bool bSeveral = false;
    int nWorst = kExitScanned; // folders that could not be read
};

// Collect pages: those the paths name, the list's after the command line's; the exit status
// when the list cannot be read or no page is found.
std::optional<int> CollectAll(ReportOptions& options, platform::FileSystem& disk,
                              platform::ByteSink& err, RunPages& pages)
{
    if (!options.sFilesFrom.empty()) {
        if (platform::Status status
            = ReadPathList(options.sFilesFrom, options.bNulSeparated, options.paths);
            !status.ok()) {
            Say(err, { "Pfadliste nicht lesbar: ", status.ToString() });
            return kExitFailed;
        }
    }
    std::vector<platform::Status> walkFailures;
    PageSearch search { options.includes, options.bHidden, options.bFollowLinks };
    const bool bFolder = CollectPages(disk, disk, options.paths, search, pages.jobs, walkFailures);
    for (const platform::Status& status : walkFailures) {
        Say(err, { "Ordner nicht lesbar: ", status.ToString() });
        pages.nWorst = kExitFailed;
    }
    if (pages.jobs.empty()) {
        Say(err, { "keine Seite gefunden" });
        return Worse(pages.nWorst, kExitNotScanned);
    }
    pages.bSeveral = options.paths.size() > 1 || bFolder || !options.sFilesFrom.empty();
    return std::nullopt;
}

// Open outputs: the folder of --output-dir and the file of -o; the exit status when one of
// them cannot be used.
std::optional<int> OpenOutputs(const ReportOptions& options, const std::vector<PageJob>& pages,
                               platform::ByteSink& err, platform::OutputTree& tree,
                               platform::OutputFile& file)
{
    if (!options.sOutputDir.empty()) {
        // Two pages with one report name would overwrite each other's report.
        std::set<std::string_view> names;
        for (const PageJob& job : pages)
            if (!names.insert(job.sRelative).second)
                return Usage(err, "zwei Seiten hätten denselben Bericht " + job.sRelative);
        if (platform::Status status = tree.Open(options.sOutputDir); !status.ok()) {
            Say(err, { "Ordner für die Berichte nicht nutzbar: ", status.ToString() });
            return kExitFailed;
        }
    }
    if (!options.sOutput.empty()) {
        if (platform::Status status = file.Open(options.sOutput); !status.ok()) {
            Say(err, { "Bericht nicht geschrieben: ", status.ToString() });
            return kExitFailed;
        }
    }
    return std::nullopt;
}

unsigned WorkersFor(const ReportOptions& options, size_t nPages)
{
    // Asking for the number of cores reads a file: not worth it for one page.
    return options.nJobs ? std::min(options.nJobs, MaxWorkers())
        : nPages > 1     ? std::max(1u, std::thread::hardware_concurrency())
                         : 1u;
}

// Finish: what the check has left once every page ran, the summary, the end of the output,
// the closing lines; the exit status of the whole run.
int Finish(const ReportOptions& options, size_t nPages, SiteCheck* check, PageRun& run,
           const PagesInOrder& taken, OutputSink& sink, platform::ByteSink& err)
{
    int nWorst = taken.Worst();
    if (check) {
        CheckOutput rest = check->Finish();
        if (!rest.sErr.empty())
            err.Write(rest.sErr);
        nWorst = Worse(nWorst, rest.nExit);
        sink.Append(rest.sOut);
    }
    if (options.bSummary) {
        if (platform::Status status = run.WriteSummary(sink); !status.ok()) {
            Say(err, { "Übersicht nicht erstellt: ", status.ToString() });
            nWorst = Worse(nWorst, kExitFailed);
        }
    }
    // A lone page that could not be read leaves an earlier output file as it was.
    if (!sink.Finish(taken.Produced() > 0))
        nWorst = Worse(nWorst, kExitFailed);
    if (taken.Failed() > 0 && nPages > 1)
        Say(err,
            { std::to_string(taken.Failed()), " von ", std::to_string(nPages),
              " Seiten nicht gelesen" });
    if (check)
        err.Write(check->ClosingLine());
    return nWorst;
}

} // namespace

int RunReportCommand(const std::vector<std::string>& args, platform::ByteSink& out,
                     platform::ByteSink& errSink, platform::FileSystem& disk)
{
    // On a terminal, names and messages show their control bytes escaped; files and pipes get
    // the exact bytes.
    platform::ControlEscapingSink escapedErr(errSink);
    platform::ByteSink& err = errSink.IsTerminal() ? escapedErr : errSink;
    ReportOptions options;
    if (std::optional<int> nExit = Parse(args, out, err, options))
        return *nExit;
    SiteCheckOptions checkOptions;
    if (std::optional<int> nExit = CheckOptions(options, disk, err, checkOptions))
        return *nExit;
    RunPages pages;
    if (std::optional<int> nExit = CollectAll(options, disk, err, pages))
        return *nExit;
    platform::OutputTree tree(disk);
    platform::OutputFile file;
    if (std::optional<int> nExit = OpenOutputs(options, pages.jobs, err, tree, file))
        return *nExit;

    // Run: the check and the writers the options ask for, every page through its steps on the
    // workers, the pages' outputs taken in their order.
    const unsigned nWorkers = WorkersFor(options, pages.jobs.size());
    if (nWorkers > 1)
        platform::ReturnFreedMemory();
    std::optional<CommandRemoteCheck> remote;
    if (options.bRemote) {
        remote.emplace(disk, options, err);
        checkOptions.remote = &*remote;
    }
    const std::unique_ptr<ProblemWriter> problemWriter
        = MakeProblemWriter(options.format, options.bRemote, RemoteRuleKinds(options));
    std::unique_ptr<SiteCheck> check;
    if (options.bCheck)
        check = std::make_unique<SiteCheck>(disk, *problemWriter, std::move(checkOptions),
                                            pages.jobs);
    // On a terminal, the names that frame the reports show their control bytes escaped.
    const std::unique_ptr<PageWriter> writer
        = MakePageWriter(options.format, options.sOutput.empty() && out.IsTerminal());
    PageRun run({ disk, *writer, options.sOutputDir.empty() ? nullptr : &tree, check.get(),
                  options.bSummary, pages.jobs.size() == 1, nWorkers });
    OutputSink sink(options.sOutput.empty() ? nullptr : &file, out, err);
    PagesInOrder taken(err, sink, *writer, check.get(), pages.bSeveral, pages.nWorst);
    RunInOrder<PageOutput>(
        pages.jobs.size(), nWorkers, kWaitingBytes,
        [&](size_t i, unsigned) { return run.Run(pages.jobs[i]); },
        [&](size_t, PageOutput&& page) { taken.Take(std::move(page)); }, BytesOf);
    return Finish(options, pages.jobs.size(), check.get(), run, taken, sink, err);
}
