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
#include "cli/ProgressLine.h"
#include "cli/RemoteLinks.h"
#include "cli/ReportOptions.h"
#include "cli/RunProgress.h"
#include "cli/RunStats.h"
#include "cli/WorstExit.h"
#include "forms/WriterForFormat.h"
#include "platform/AbsolutePath.h"
#include "platform/ByteSink.h"
#include "platform/FileSystem.h"
#include "platform/FreedMemory.h"
#include "platform/OutputFiles.h"
#include "platform/ProgramInfo.h"
#include "pool/OrderedPool.h"
#include "pool/PageBounds.h"
#include "text/ControlEscape.h"
#include "text/PathText.h"

#include <deque>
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
    check.columns = options.columns;
    check.bOrphanRedirects = options.bOrphanRedirects;
    check.siteUrls = options.siteUrls;
    check.bCleanUrls = options.bCleanUrls;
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

// The roots of the check's pages as the command line names them: --root, else each folder
// named and the folder of each file named (the pages of --files-from have none).
std::vector<std::string> CheckRoots(const ReportOptions& options, platform::PathKinds& kinds)
{
    if (!options.bCheck)
        return {};
    if (!options.sRoot.empty())
        return { options.sRoot };
    std::vector<std::string> roots;
    for (const std::string& sPath : options.paths)
        roots.push_back(kinds.KindOf(sPath) == platform::FileKind::Directory
                            ? sPath
                            : text::DirectoryOf(sPath));
    return roots;
}

// What the run is drawn from: the pages of the command line's paths, then of the list's (read
// from lists as the pages are taken), in their order, with the folders that could not be read
// and the list's entries passed over where they come.
class RunSource
{
public:
    // One item of the run: a page, or a message that stands where it came (a folder that could
    // not be read, an entry of the list passed over or where the list ended).
    struct Item
    {
        PageJob job;
        size_t nItem = 0; // its number in the run
        std::string sErr; // a message line; the item is no page when it has one
        bool bListFailed = false; // the list ends here: it could not be read, or is no list
        std::string sFolder; // a folder that could not be read, the message's reason for it
        std::string sFolderReason;
    };

    RunSource(const ReportOptions& options, platform::PathKinds& kinds,
              platform::FolderListing& folders, std::unique_ptr<PathListReader> list)
        : mPaths(options.paths), mList(std::move(list)),
          mPages(kinds, folders,
                 PageSearch { options.includes, options.bHidden, options.bFollowLinks },
                 [this](std::string& sPath) { return NextPath(sPath); })
    { }

    // The next item; false at the end.
    bool Next(Item& item)
    {
        for (;;) {
            platform::Status failure;
            item = Item {};
            switch (mPages.Next(item.job, failure)) {
            case PageSource::Step::Page:
                ++mDrawn;
                return true;
            case PageSource::Step::FolderFailure:
                item.sErr = MessageLine({ "Ordner nicht lesbar: ", failure.ToString() });
                item.sFolder = failure.Path();
                item.sFolderReason = "Ordner nicht lesbar: " + failure.ToString();
                return true;
            case PageSource::Step::End:
                break;
            }
            // The list gave no path: it ended, or has a message for where it is.
            if (mListWhy.empty())
                return false;
            item.sErr = MessageLine({ mListWhy });
            item.bListFailed = mListFailed;
            mListWhy.clear();
            return true;
        }
    }

    bool SawFolder() const { return mPages.SawFolder(); }
    // Whether the next item comes without waiting for the list to be written further.
    bool Ready() const
    {
        return mPages.Walking() || mNext < mPaths.size() || !mList || mList->Ready()
            || !mListWhy.empty();
    }
    // The pages drawn so far.
    size_t Drawn() const { return mDrawn; }

private:
    bool NextPath(std::string& sPath)
    {
        if (mNext < mPaths.size()) {
            sPath = mPaths[mNext++];
            return true;
        }
        if (!mList)
            return false;
        switch (mList->Next(sPath, mListWhy)) {
        case PathListReader::Step::Path:
            return true;
        case PathListReader::Step::Passed:
            return false;
        case PathListReader::Step::Failed:
            mListFailed = true;
            mList.reset();
            return false;
        case PathListReader::Step::End:
            mList.reset();
            return false;
        }
        return false;
    }

    const std::vector<std::string>& mPaths;
    size_t mNext = 0;
    std::unique_ptr<PathListReader> mList;
    std::string mListWhy; // why the list gave no path, when it has a reason
    bool mListFailed = false;
    PageSource mPages;
    size_t mDrawn = 0;
};

// The pages of a run: those drawn before it starts, and the source of the rest.
struct RunPages
{
    std::unique_ptr<RunSource> source;
    std::deque<RunSource::Item> ahead; // drawn, not yet run
    size_t nAheadPages = 0;
    bool bEnded = false; // all drawn: ahead holds the rest of the run
    // A list stands for several pages even when it names one: a pipe stage sees one form.
    bool bSeveral = false;
    int nWorst = kExitScanned; // folders that could not be read
    std::vector<PageJob> jobs; // the whole run's pages, when a step needs them all at once
};

// Collect pages: the source of the pages, and what it gives before the run starts: every page
// when bWhole (the names of --output-dir are held against each other, and --orphans needs all
// pages); else two, enough to know whether the run has one page or more, but for a list without
// --summary: its first page, so that the run starts while the list is still being written (a
// list always has the form of several pages). The exit status when the list cannot be read or
// no page is found.
std::optional<int> CollectAll(ReportOptions& options, platform::SequentialFiles& lists,
                              platform::PathKinds& kinds, platform::FolderListing& folders,
                              platform::ByteSink& err, bool bWhole, RunPages& pages)
{
    std::unique_ptr<PathListReader> list;
    if (!options.sFilesFrom.empty()) {
        if (platform::Status status
            = PathListReader::Open(lists, options.sFilesFrom, options.bNulSeparated, list);
            !status.ok()) {
            Say(err, { "Pfadliste nicht lesbar: ", status.ToString() });
            return kExitFailed;
        }
    }
    pages.source = std::make_unique<RunSource>(options, kinds, folders, std::move(list));
    RunSource::Item item;
    const size_t nAhead = options.sFilesFrom.empty() || options.bSummary ? 2 : 1;
    while (bWhole || pages.nAheadPages < nAhead) {
        if (!pages.source->Next(item)) {
            pages.bEnded = true;
            break;
        }
        if (item.bListFailed) {
            // A list that cannot be read or holds a NUL in a line, found before any page ran,
            // is refused whole.
            err.Write(item.sErr);
            return kExitFailed;
        }
        pages.nAheadPages += item.sErr.empty();
        pages.ahead.push_back(std::move(item));
    }
    if (bWhole) {
        // The messages first, then the pages.
        for (RunSource::Item& one : pages.ahead) {
            if (one.sErr.empty()) {
                pages.jobs.push_back(std::move(one.job));
            } else {
                err.Write(one.sErr);
                pages.nWorst = kExitFailed;
            }
        }
        pages.ahead.clear();
    }
    if (pages.nAheadPages == 0) {
        for (const RunSource::Item& one : pages.ahead)
            err.Write(one.sErr);
        if (!pages.ahead.empty())
            pages.nWorst = kExitFailed;
        Say(err, { "keine Seite gefunden" });
        return Worse(pages.nWorst, kExitNotScanned);
    }
    pages.bSeveral
        = options.paths.size() > 1 || pages.source->SawFolder() || !options.sFilesFrom.empty();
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

// Where the report goes and what it holds, for the forms that are one document.
ReportContext ContextOf(const ReportOptions& options, platform::PathKinds& kinds)
{
    ReportContext context;
    context.roots = CheckRoots(options, kinds);
    context.sCurrentFolder = platform::AbsolutePath(".");
    context.sReportFolder = options.sOutput.empty()
        ? context.sCurrentFolder
        : platform::AbsolutePath(options.sOutput) + "/..";
    context.bCheck = options.bCheck;
    context.bSummary = options.bSummary;
    return context;
}

unsigned WorkersFor(const ReportOptions& options, size_t nPages)
{
    // Asking for the number of cores reads a file: not worth it for one page.
    return options.nJobs ? std::min(options.nJobs, MaxWorkers())
        : nPages > 1     ? std::max(1u, std::thread::hardware_concurrency())
                         : 1u;
}

// Finish: what the check has left once every page ran, the summary, the end of the output,
// the closing lines (their counts into totals); the exit status of the whole run.
int Finish(const ReportOptions& options, size_t nPages, SiteCheck* check, PageRun& run,
           const PagesInOrder& taken, OutputSink& sink, platform::ByteSink& err, RunTotals& totals)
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
    totals.nPagesNotRead = taken.Failed();
    if (check)
        totals.check = check->CountsSoFar();
    return nWorst;
}

// Run: the pages the options name through the steps they ask for, the pages' outputs taken
// in their order, what is done counted in progress and the closing counts kept in totals; the
// exit status of the whole run.
int RunParsed(ReportOptions& options, platform::ByteSink& out, platform::ByteSink& err,
              platform::FileSystem& disk, RunProgress& progress, RunTotals& totals)
{
    SiteCheckOptions checkOptions;
    if (std::optional<int> nExit = CheckOptions(options, disk, err, checkOptions))
        return *nExit;
    RunPages pages;
    const bool bWhole = !options.sOutputDir.empty() || (options.bCheck && options.bOrphans);
    if (std::optional<int> nExit = CollectAll(options, disk, disk, disk, err, bWhole, pages))
        return *nExit;
    if (bWhole)
        progress.PagesFound(pages.jobs.size());
    // WARC archives among the pages: each stands for the pages of its records. Those drawn
    // before the run tell whether the output frames its reports (one archive named alone holds
    // several pages); one met later is framed anyway, as the run has several pages by then.
    auto isArchive
        = [&](const PageJob& job) { return IsArchiveJob(job, options.bWarc, disk, disk); };
    bool bArchives = false;
    for (const PageJob& job : pages.jobs)
        bArchives = bArchives || isArchive(job);
    for (const RunSource::Item& item : pages.ahead)
        bArchives = bArchives || (item.sErr.empty() && isArchive(item.job));
    if (bArchives && (options.bCheck || !options.sOutputDir.empty()))
        return Usage(err, "WARC-Archive gehen nicht mit --check oder --output-dir");
    std::unique_ptr<platform::OutputFolder> folder; // --output-dir
    std::unique_ptr<platform::OutputStream> file; // -o
    if (std::optional<int> nExit = OpenOutputs(options, pages.jobs, disk, err, folder, file))
        return *nExit;

    // Run: the check and the writers the options ask for, every page through its steps on the
    // workers, the pages' outputs taken in their order.
    const size_t nKnownPages = bWhole ? pages.jobs.size() : pages.nAheadPages;
    const bool bOnePage = nKnownPages == 1 && (bWhole || pages.bEnded);
    const unsigned nWorkers = WorkersFor(options, bOnePage ? 1 : 2);
    if (nWorkers > 1)
        platform::ReturnFreedMemory();
    std::optional<CommandRemoteCheck> remote;
    if (options.bRemote) {
        remote.emplace(disk, disk, options, err);
        remote->CountIn(progress);
        checkOptions.remote = &*remote;
    }
    const ReportContext context = ContextOf(options, disk);
    const std::unique_ptr<ProblemWriter> problemWriter
        = MakeProblemWriter(options.format, options.bRemote, RemoteRuleKinds(options), context);
    std::unique_ptr<SiteCheck> check;
    if (options.bCheck)
        check = std::make_unique<SiteCheck>(disk, disk, *problemWriter, std::move(checkOptions),
                                            pages.jobs);
    // The files below --output-dir get the exact bytes; on a terminal, the reports and the
    // names that frame them show their control bytes escaped.
    const std::unique_ptr<PageWriter> writer = MakePageWriter(options.format, false, context);
    const std::unique_ptr<PageWriter> shownWriter
        = MakePageWriter(options.format, options.sOutput.empty() && out.IsTerminal(), context);
    const bool bFramed = pages.bSeveral || bArchives;
    PageRun run({ disk, disk, *writer, *shownWriter, bFramed, folder.get(), check.get(),
                  options.bSummary, bOnePage && !bArchives, nWorkers, &progress });
    OutputSink sink(file.get(), out, err);
    PagesInOrder taken(err, sink, *shownWriter, check.get(), bFramed, pages.nWorst);
    // The pages are drawn as the workers take them: those drawn before the run, then the rest
    // of the source. An archive ends the stretch of pages before it, which run first; then its
    // records run (beside the archives that follow it at once, under --summary), and the pages
    // after it.
    size_t nWholeNext = 0;
    size_t nPages = 0;
    size_t nItems = 0;
    std::optional<RunSource::Item> archive; // met by the draw, to run after the pages before it
    std::optional<RunSource::Item> pending; // drawn after archives, to run first in what follows
    auto drawOne = [&](RunSource::Item& item) {
        if (pending) {
            item = std::move(*pending);
            pending.reset();
            return true;
        }
        if (bWhole) {
            if (nWholeNext == pages.jobs.size())
                return false;
            item = { pages.jobs[nWholeNext++], 0, {}, false };
            return true;
        }
        if (!pages.ahead.empty()) {
            item = std::move(pages.ahead.front());
            pages.ahead.pop_front();
            return true;
        }
        if (pages.bEnded || !pages.source->Next(item)) {
            pages.bEnded = true;
            return false;
        }
        return true;
    };
    auto ready = [&] {
        return pending || bWhole || !pages.ahead.empty() || pages.bEnded || pages.source->Ready();
    };
    // A worker's batch of pages ends once their paths hold this much: a list of very long lines
    // keeps few of them drawn at once, however many a batch may hold.
    constexpr size_t kMaxDrawnBytes = size_t(1) << 20;
    auto draw = [&](std::vector<RunSource::Item>& items, size_t nMax) {
        size_t nDrawnBytes = 0;
        while (items.size() < nMax && !archive && nDrawnBytes < kMaxDrawnBytes) {
            // The pages drawn are run now, not held back while the list is written further.
            if (!items.empty() && !ready())
                return;
            RunSource::Item item;
            if (!drawOne(item))
                return;
            if (item.sErr.empty() && isArchive(item.job)) {
                if (!options.bCheck) {
                    archive = std::move(item);
                    return;
                }
                item.sErr = MessageLine({ "WARC-Archiv nicht geprüft, --check liest keine "
                                          "Archive: ",
                                          text::EscapeControls(item.job.sPath) });
            }
            if (item.sErr.empty()) {
                ++nPages;
                if (!bWhole)
                    progress.PagesFound(1);
            }
            item.nItem = nItems++;
            nDrawnBytes += item.job.sPath.size() + item.job.sRoot.size() + item.job.sRelative.size()
                + item.sErr.size();
            items.push_back(std::move(item));
        }
    };
    const unsigned nArchiveWorkers
        = options.nJobs ? nWorkers : std::max(1u, std::thread::hardware_concurrency());
    ArchiveCounts counts;
    // The page records of JSON Lines stand for every input, a folder not read among them; the
    // check, the summary and the files below --output-dir have none for it.
    const bool bFolderRecords = options.format == OutputFormat::Json && !options.bSummary
        && !options.bCheck && options.sOutputDir.empty();
    for (;;) {
        const size_t nFirst = nItems;
        run.NextTaken(nFirst);
        RunInOrderFrom<RunSource::Item, PageOutput>(
            nWorkers, kWaitingBytes, draw,
            [&](RunSource::Item& item, unsigned) {
                if (item.sErr.empty())
                    return run.Run(item.job, item.nItem);
                PageOutput message;
                message.sErr = std::move(item.sErr);
                message.nExit = kExitFailed;
                if (bFolderRecords && !item.sFolder.empty()) {
                    // Every input has its record: a folder the walk could not read too.
                    message.write = PageOutput::Write::Unreadable;
                    message.findings.sFile = std::move(item.sFolder);
                    message.sReason = std::move(item.sFolderReason);
                }
                return message;
            },
            [&](size_t i, PageOutput&& page) {
                run.NextTaken(nFirst + i + 1);
                taken.Take(std::move(page));
            },
            BytesOf, [](PageOutput& page) { page.place.Release(); },
            [&] { sink.HandOnGathered(); });
        if (!archive)
            break;
        std::vector<PageJob> group { std::move(archive->job) };
        archive.reset();
        if (options.bSummary && nArchiveWorkers > 1) {
            // Several archives of a summary run side by side, each on a worker of its own.
            constexpr size_t kMaxGroup = 64;
            RunSource::Item item;
            while (group.size() < kMaxGroup && drawOne(item)) {
                if (!item.sErr.empty() || !isArchive(item.job)) {
                    pending = std::move(item);
                    break;
                }
                group.push_back(std::move(item.job));
            }
        }
        if (group.size() == 1) {
            RunArchive(group[0], disk, run, nArchiveWorkers, taken, err, counts);
            continue;
        }
        RunInOrder<ArchiveResult>(
            group.size(), nArchiveWorkers, kWaitingBytes,
            [&](size_t k, unsigned) { return RunArchiveAlone(group[k], disk, run); },
            [&](size_t, ArchiveResult&& result) {
                TakeArchive(std::move(result), taken, err, counts);
            },
            BytesOfArchive);
    }
    nPages += counts.nPages;
    totals.nPages = nPages;
    return Finish(options, nPages, check.get(), run, taken, sink, err, totals);
}

// The progress line is drawn on a terminal, unless --quiet; with --progress on any standard
// error.
bool ShowsProgress(const ReportOptions& options, const platform::ByteSink& err)
{
    return options.bProgress || (!options.bQuiet && err.IsTerminal());
}

// Run with the progress line when it is shown, and the totals written to the file of --stats
// (opened before anything runs, as -o is, and replaced whole at the end); the exit status.
int RunWithProgress(ReportOptions& options, platform::ByteSink& out, platform::ByteSink& errSink,
                    platform::ByteSink& err, platform::FileSystem& disk)
{
    std::unique_ptr<platform::OutputStream> stats;
    if (!options.sStats.empty()) {
        if (platform::Status status = disk.OpenOutput(options.sStats, stats); !status.ok()) {
            Say(err, { "Summen nicht geschrieben: ", status.ToString() });
            return kExitFailed;
        }
    }
    RunProgress progress;
    RunTotals totals;
    totals.bRemote = options.bRemote;
    int nExit;
    if (ShowsProgress(options, errSink)) {
        // Everything written to standard output and error passes the line, which gets out of
        // its way; on a terminal the messages show their control bytes escaped, as always.
        ProgressLine line(out, errSink, progress, options.bRemote);
        platform::ControlEscapingSink escapedErr(line.Err());
        nExit = RunParsed(options, line.Out(), errSink.IsTerminal() ? escapedErr : line.Err(), disk,
                          progress, totals);
        line.Stop();
    } else {
        nExit = RunParsed(options, out, err, disk, progress, totals);
    }
    if (stats) {
        totals.counts = progress.Now();
        stats->Write(StatsJson(totals));
        if (platform::Status status = stats->Finish(); !status.ok()) {
            Say(err, { "Summen nicht geschrieben: ", status.ToString() });
            nExit = Worse(nExit, kExitFailed);
        }
    }
    return nExit;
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
    const int nExit = RunWithProgress(options, out, errSink, err, disk);
    return options.bExitZero ? WithOutcomesAsZero(nExit) : nExit;
}
