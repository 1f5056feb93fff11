#include "cli/ReportCommand.h"

#include "analysis/PageList.h"
#include "check/SiteCheck.h"
#include "cli/ArchiveRun.h"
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
#include "platform/OutputFiles.h"
#include "platform/ProgramInfo.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "text/ControlEscape.h"

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace {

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
std::optional<int> CheckOptions(const ReportOptions& options, platform::PathKinds& kinds,
                                platform::ByteSink& err, SiteCheckOptions& check)
{
    if (!options.bCheck)
        return std::nullopt;
    if (!options.sRoot.empty() && kinds.KindOf(options.sRoot) != platform::FileKind::Directory)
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

// Collect pages: those the paths name, the list's (read from lists) after the command line's;
// the exit status when the list cannot be read or no page is found.
std::optional<int> CollectAll(ReportOptions& options, platform::SequentialFiles& lists,
                              platform::PathKinds& kinds, platform::FolderListing& folders,
                              platform::ByteSink& err, RunPages& pages)
{
    if (!options.sFilesFrom.empty()) {
        size_t nNulEntry = 0;
        if (platform::Status status = ReadPathList(lists, options.sFilesFrom, options.bNulSeparated,
                                                   options.paths, nNulEntry);
            !status.ok()) {
            Say(err, { "Pfadliste nicht lesbar: ", status.ToString() });
            return kExitFailed;
        }
        if (nNulEntry != 0) {
            Say(err,
                { "Pfadliste: Eintrag ", std::to_string(nNulEntry),
                  " enthält ein NUL-Byte (mit -0 lesen?)" });
            return kExitFailed;
        }
    }
    std::vector<platform::Status> walkFailures;
    PageSearch search { options.includes, options.bHidden, options.bFollowLinks };
    const bool bFolder
        = CollectPages(kinds, folders, options.paths, search, pages.jobs, walkFailures);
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

// Open outputs: the folder of --output-dir and the file of -o, each opened only when asked
// for; the exit status when one of them cannot be used.
std::optional<int> OpenOutputs(const ReportOptions& options, const std::vector<PageJob>& pages,
                               platform::OutputFiles& outputs, platform::ByteSink& err,
                               std::unique_ptr<platform::OutputFolder>& folder,
                               std::unique_ptr<platform::OutputStream>& file)
{
    if (!options.sOutputDir.empty()) {
        // Two pages with one report name would overwrite each other's report.
        std::set<std::string_view> names;
        for (const PageJob& job : pages)
            if (!names.insert(job.sRelative).second)
                return Usage(err, "zwei Seiten hätten denselben Bericht " + job.sRelative);
        if (platform::Status status = outputs.OpenOutputFolder(options.sOutputDir, folder);
            !status.ok()) {
            Say(err, { "Ordner für die Berichte nicht nutzbar: ", status.ToString() });
            return kExitFailed;
        }
    }
    if (!options.sOutput.empty()) {
        if (platform::Status status = outputs.OpenOutput(options.sOutput, file); !status.ok()) {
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

// Run: the pages the options name through the steps they ask for, the pages' outputs taken
// in their order; the exit status of the whole run.
int RunParsed(ReportOptions& options, platform::ByteSink& out, platform::ByteSink& err,
              platform::FileSystem& disk)
{
    SiteCheckOptions checkOptions;
    if (std::optional<int> nExit = CheckOptions(options, disk, err, checkOptions))
        return *nExit;
    RunPages pages;
    if (std::optional<int> nExit = CollectAll(options, disk, disk, disk, err, pages))
        return *nExit;
    // WARC archives among the pages: each stands for the pages of its records.
    std::vector<bool> archives(pages.jobs.size());
    bool bArchives = false;
    for (size_t i = 0; i < pages.jobs.size(); ++i)
        bArchives |= archives[i] = IsArchiveJob(pages.jobs[i], options.bWarc, disk, disk);
    if (bArchives && (options.bCheck || !options.sOutputDir.empty()))
        return Usage(err, "WARC-Archive gehen nicht mit --check oder --output-dir");
    std::unique_ptr<platform::OutputFolder> folder; // --output-dir
    std::unique_ptr<platform::OutputStream> file; // -o
    if (std::optional<int> nExit = OpenOutputs(options, pages.jobs, disk, err, folder, file))
        return *nExit;

    // Run: the check and the writers the options ask for, every page through its steps on the
    // workers, the pages' outputs taken in their order.
    const unsigned nWorkers = WorkersFor(options, pages.jobs.size());
    if (nWorkers > 1)
        platform::ReturnFreedMemory();
    std::optional<CommandRemoteCheck> remote;
    if (options.bRemote) {
        remote.emplace(disk, disk, options, err);
        checkOptions.remote = &*remote;
    }
    const std::unique_ptr<ProblemWriter> problemWriter
        = MakeProblemWriter(options.format, options.bRemote, RemoteRuleKinds(options));
    std::unique_ptr<SiteCheck> check;
    if (options.bCheck)
        check = std::make_unique<SiteCheck>(disk, disk, *problemWriter, std::move(checkOptions),
                                            pages.jobs);
    // The files below --output-dir get the exact bytes; on a terminal, the reports and the
    // names that frame them show their control bytes escaped.
    const std::unique_ptr<PageWriter> writer = MakePageWriter(options.format);
    const std::unique_ptr<PageWriter> shownWriter
        = MakePageWriter(options.format, options.sOutput.empty() && out.IsTerminal());
    PageRun run({ disk, disk, *writer, folder.get(), check.get(), options.bSummary,
                  pages.jobs.size() == 1 && !bArchives, nWorkers });
    OutputSink sink(file.get(), out, err);
    PagesInOrder taken(err, sink, *shownWriter, check.get(), pages.bSeveral || bArchives,
                       pages.nWorst);
    if (!bArchives) {
        RunInOrder<PageOutput>(
            pages.jobs.size(), nWorkers, kWaitingBytes,
            [&](size_t i, unsigned) { return run.Run(pages.jobs[i]); },
            [&](size_t, PageOutput&& page) { taken.Take(std::move(page)); }, BytesOf);
        return Finish(options, pages.jobs.size(), check.get(), run, taken, sink, err);
    }
    // The pages between two archives run together, each archive's pages after them.
    const unsigned nArchiveWorkers
        = options.nJobs ? nWorkers : std::max(1u, std::thread::hardware_concurrency());
    ArchiveCounts counts;
    for (size_t i = 0; i < pages.jobs.size();) {
        size_t nEnd = i;
        while (nEnd < pages.jobs.size() && archives[nEnd])
            ++nEnd;
        if (options.bSummary && nEnd - i > 1 && nArchiveWorkers > 1) {
            // Several archives of a summary run side by side, each on a worker of its own.
            RunInOrder<ArchiveResult>(
                nEnd - i, nArchiveWorkers, kWaitingBytes,
                [&](size_t k, unsigned) { return RunArchiveAlone(pages.jobs[i + k], disk, run); },
                [&](size_t, ArchiveResult&& result) {
                    TakeArchive(std::move(result), taken, err, counts);
                },
                BytesOfArchive);
            i = nEnd;
            continue;
        }
        if (archives[i]) {
            RunArchive(pages.jobs[i], disk, run, nArchiveWorkers, taken, err, counts);
            ++i;
            continue;
        }
        while (nEnd < pages.jobs.size() && !archives[nEnd])
            ++nEnd;
        RunInOrder<PageOutput>(
            nEnd - i, nWorkers, kWaitingBytes,
            [&](size_t k, unsigned) { return run.Run(pages.jobs[i + k]); },
            [&](size_t, PageOutput&& page) { taken.Take(std::move(page)); }, BytesOf);
        counts.nPages += nEnd - i;
        i = nEnd;
    }
    return Finish(options, counts.nPages, check.get(), run, taken, sink, err);
}

} // namespace

int RunReportCommand(const std::vector<std::string>& args, platform::ByteSink& out,
                     platform::ByteSink& errSink, platform::FileSystem& disk)
{
    // On a terminal, names and messages show their control bytes escaped; files and pipes get
    // the exact bytes.
    platform::ControlEscapingSink escapedErr(errSink);
    platform::ByteSink& err = errSink.IsTerminal() ? escapedErr : errSink;
    // The disk reads a name up to its first NUL byte: an argument holding one (possible only
    // when the command is called from code) would name something else than it says.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i].find('\0') != std::string::npos)
            return Usage(err, "Argument " + std::to_string(i + 1) + " enthält ein NUL-Byte");
    ReportOptions options;
    if (std::optional<int> nExit = Parse(args, out, err, options))
        return *nExit;
    // A run for a cluster's task says 0 for what the pages are: their outcomes are in the
    // records and on standard error.
    const int nExit = RunParsed(options, out, err, disk);
    return options.bExitZero ? WithOutcomesAsZero(nExit) : nExit;
}
