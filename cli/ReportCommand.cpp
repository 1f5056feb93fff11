#include "cli/ReportCommand.h"

#include "analysis/PageScan.h"
#include "pool/OrderedPool.h"
#include "analysis/PageList.h"
#include "inventory/PageSummary.h"
#include "forms/WriterForFormat.h"
#include "cli/PathListInput.h"
#include "cli/RemoteLinks.h"
#include "cli/ReportOptions.h"
#include "check/SiteCheck.h"
#include "inventory/SiteInventory.h"
#include "platform/ByteSink.h"
#include "platform/FileSystem.h"
#include "platform/FreedMemory.h"
#include "platform/OutputFile.h"
#include "platform/OutputTree.h"
#include "platform/ProgramInfo.h"
#include "text/ControlEscape.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace {

constexpr const char* kName = "linzor-report";
// Standard output is written in pieces of about this size while pages still run.
constexpr size_t kFlushBytes = size_t(1) << 16;
// The most bytes of finished pages that wait for their turn, when one page holds up the rest
// (a slow page, a slow reader of standard output).
constexpr size_t kWaitingBytes = size_t(256) << 20;
// Pages whose output passes this wait for one of a few places while they are scanned and their
// findings are taken on (LargePageGate): a few 64 MiB pages at a time, whatever -j.
constexpr int64_t kLargePageBytes = int64_t(4) << 20;
constexpr unsigned kLargePagePlaces = 3;

// A message line: the command's name, then the parts.
void Say(platform::ByteSink& err, std::initializer_list<std::string_view> parts)
{
    std::string sLine = kName;
    sLine += ": ";
    for (std::string_view s : parts)
        sLine += s;
    sLine += '\n';
    err.Write(sLine);
}

int Usage(platform::ByteSink& err, const std::string& sWhat)
{
    Say(err, { sWhat, " (Hilfe: ", kName, " --help)" });
    return kExitUsage;
}

// How bad an exit status is: the order in which the worst over all pages is chosen.
int Severity(int nExit)
{
    switch (nExit) {
    case kExitScanned:
        return 0;
    case kExitNotScanned:
        return 1;
    case kExitMissing:
        return 2;
    case kExitFailed:
        return 3;
    default:
        return 4;
    }
}

int Worse(int a, int b)
{
    return Severity(b) > Severity(a) ? b : a;
}

// What one page gives: its part of the output (the findings, written when its turn comes, or
// lines), its messages, its exit status.
struct PageOutput
{
    enum class Write { Lines, Page, Refused };
    Write write = Write::Lines;
    Findings findings; // for Page and Refused
    std::string sOut; // for Lines
    std::string sErr;
    int nExit = kExitScanned;
    bool bFailed = false; // unreadable or vanished: counted in the closing message
    std::vector<RemoteReference> remote; // --remote: the page's http and https references
};

// About the memory a page's output takes while it waits for its turn.
size_t BytesOf(const PageOutput& page)
{
    size_t n = sizeof page + page.sOut.size() + page.sErr.size() + page.findings.sFile.size()
        + page.findings.ListBytes();
    for (const RemoteReference& r : page.remote)
        n += sizeof r + r.sPage.size() + r.sTarget.size() + r.sUrl.size();
    return n;
}

class SiteRun
{
public:
    // bOnePage: the run has one page, whose summary needs no inventory. nWorkers: the threads
    // that run the pages, and so may write the summary.
    SiteRun(platform::FileSystem& disk, const ReportOptions& options, const PageWriter& writer,
            const platform::OutputTree* tree, SiteCheck* check, bool bOnePage, unsigned nWorkers)
        : mDisk(disk), mOptions(options), mWriter(writer), mTree(tree), mCheck(check),
          mOnePage(bOnePage), mInventory(kInventoryBytes, nWorkers),
          mGate(kLargePageBytes, kLargePagePlaces)
    { }

    PageOutput Run(const PageJob& job)
    {
        PageOutput result;
        if (mCheck && !mTree && !mOptions.bSummary) {
            Check(job, result); // the check reads the page itself: no report is made
            return result;
        }
        Findings& findings = result.findings;
        const bool bWrite = mTree || (!mOptions.bSummary && !mOptions.bCheck);
        // A page not written is held to what its entries alone take in the summary.
        const OutputMeasure& measure = bWrite ? mWriter.Measure() : mWriter.InventoryMeasure();
        // Held until this page's findings are added to the inventory or written to its file,
        // or handed on to wait for their turn, where the waiting bytes are bounded.
        LargePageGate::Ticket ticket(mGate);
        platform::Status status
            = ScanPage(mDisk, job.sPath, findings, measure, kMaxReportBytes, &ticket);
        // A page written and summed up is scanned to its file's limit; its part of the summary is
        // held to the same limit once its findings are known, before anything of it is written.
        if (status.ok() && bWrite && mOptions.bSummary)
            status = RefuseIfTooLarge(findings, mWriter.InventoryMeasure(), kMaxReportBytes);
        if (!status.ok()) {
            const bool bTooLarge = IsReportTooLarge(status);
            result.sErr = std::string(kName)
                + (bTooLarge ? ": Bericht zu groß (über 64 MiB), nicht erstellt: "
                             : ": Datei nicht lesbar: ")
                + status.ToString() + "\n";
            result.nExit = kExitFailed;
            result.bFailed = true;
            // The check reads the page itself: a page too rich to report is checked all the same,
            // and one that cannot be read is counted and named as not checked, as under --check
            // alone.
            if (mCheck)
                Check(job, result);
            if (bTooLarge && bWrite)
                Write(job, PageOutput::Write::Refused, result);
            else
                findings = Findings {};
            return result;
        }
        result.nExit = findings.outcome == PageOutcome::Scanned ? kExitScanned : kExitNotScanned;
        if (job.bFound && findings.outcome == PageOutcome::NotFound
            && mDisk.KindOf(job.sPath) == platform::FileKind::Missing) {
            result.sErr = std::string(kName) + ": Seite nicht mehr vorhanden: " + job.sPath + "\n";
            result.bFailed = true;
        }
        if (mCheck)
            Check(job, result);
        if (mOptions.bSummary && mOnePage && !bWrite)
            mSolePage = std::move(findings); // its summary is written from its findings
        else if (mOptions.bSummary)
            mInventory.Add(findings);
        if (bWrite)
            Write(job, PageOutput::Write::Page, result);
        else
            findings = Findings {};
        // A large page's texts freed here go back at once (those handed on, once written).
        if (ticket.Held() && result.write == PageOutput::Write::Lines)
            platform::GiveBackFreedMemory();
        return result;
    }

    // The summary of all pages run, once all have run.
    platform::Status WriteSummary(platform::ByteSink& sink)
    {
        if (mSolePage) {
            PageSummary page(*mSolePage);
            return mWriter.WriteInventory(page, sink);
        }
        return mWriter.WriteInventory(mInventory, sink);
    }

private:
    // Standard output gets the findings, written when the page's turn comes; a page's file
    // below --output-dir is written now.
    void Write(const PageJob& job, PageOutput::Write write, PageOutput& result)
    {
        if (!mTree) {
            result.write = write;
            return;
        }
        const std::string sName = job.sRelative + std::string(mWriter.FileSuffix());
        platform::Status status;
        if (write == PageOutput::Write::Page) {
            // Straight from the findings into the file: a report of up to 64 MiB is never
            // held whole beside them.
            status = mTree->WriteFrom(sName, [&](platform::ByteSink& sink) {
                return mWriter.WritePage(result.findings, false, sink);
            });
            result.findings = Findings {};
        } else {
            platform::StringSink page;
            mWriter.WriteRefused(result.findings, page);
            result.findings = Findings {};
            if (page.Text().empty())
                return;
            status = mTree->Write(sName, page.Text());
        }
        if (!status.ok()) {
            result.sErr
                += std::string(kName) + ": Bericht nicht geschrieben: " + status.ToString() + "\n";
            result.nExit = kExitFailed;
        }
    }

    void Check(const PageJob& job, PageOutput& result)
    {
        CheckOutput check = mCheck->CheckPage(job);
        result.nExit = Worse(result.nExit, check.nExit);
        result.sErr += check.sErr;
        result.sOut = std::move(check.sOut);
        result.remote = std::move(check.remote);
    }

    platform::FileSystem& mDisk; // shared by the workers: its calls keep no state
    const ReportOptions& mOptions;
    const PageWriter& mWriter;
    const platform::OutputTree* mTree;
    SiteCheck* mCheck; // nullptr without --check
    const bool mOnePage;
    SiteInventory mInventory; // one for all workers
    std::optional<Findings> mSolePage; // the findings of the one page, for its summary
    LargePageGate mGate;
};

// Collects the output and hands it on in large pieces as it grows: to standard output, or, for
// -o, to the output file, which replaces the old one only when Finish is asked to.
class OutputSink final : public platform::ByteSink
{
public:
    OutputSink(platform::OutputFile* file, platform::ByteSink& out, platform::ByteSink& err)
        : mFile(file), mOut(file ? *file : out), mErr(err)
    { }

    bool Write(std::string_view s) override
    {
        Append(s);
        return true;
    }
    bool Flush() override { return true; }

    void Append(std::string_view s)
    {
        // A large piece with nothing gathered before it goes on as it is: a page's writer hands
        // its output in pieces of about kFlushBytes (SinkWriter), which a copy here would only
        // gather into a second buffer of that size, grown by doubling, for one write.
        if (mBuffer.empty() && s.size() >= kFlushBytes / 2) {
            Put(s);
            return;
        }
        mBuffer += s;
        if (mBuffer.size() >= kFlushBytes) {
            Put(mBuffer);
            mBuffer.clear();
        }
    }

    // Writes what is left and ends the output; false (with the message given) on failure.
    // bWriteFile false: an output file is left as it was.
    bool Finish(bool bWriteFile)
    {
        if (mFile) {
            if (!bWriteFile) {
                mFile->Abandon();
                return true;
            }
            Put(mBuffer);
            mBuffer.clear();
            if (platform::Status status = mFile->Finish(); !status.ok()) {
                Say(mErr, { "Bericht nicht geschrieben: ", status.ToString() });
                return false;
            }
            return true;
        }
        if (!mBuffer.empty())
            Put(mBuffer);
        mBuffer.clear();
        if (mFailed || (mWritten && !mOut.Flush())) {
            Say(mErr, { "Bericht nicht geschrieben: Fehler beim Schreiben der Standardausgabe" });
            return false;
        }
        return true;
    }

private:
    void Put(std::string_view s)
    {
        if (mFailed || s.empty())
            return;
        mWritten = true;
        if (!mOut.Write(s))
            mFailed = true;
    }

    platform::OutputFile* mFile;
    platform::ByteSink& mOut;
    platform::ByteSink& mErr;
    std::string mBuffer;
    bool mWritten = false;
    bool mFailed = false;
};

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

} // namespace

int RunReportCommand(const std::vector<std::string>& args, platform::ByteSink& out,
                     platform::ByteSink& errSink, platform::FileSystem& disk)
{
    // On a terminal, names and messages show their control bytes escaped; files and pipes get
    // the exact bytes.
    platform::ControlEscapingSink escapedErr(errSink);
    platform::ByteSink& err = errSink.IsTerminal() ? escapedErr : errSink;
    ReportOptions options;
    std::string sError;
    switch (ParseReportOptions(args, options, sError)) {
    case ParseResult::Usage:
        return Usage(err, sError);
    case ParseResult::Help:
        return out.Write(HelpText()) && out.Flush() ? kExitScanned : kExitFailed;
    case ParseResult::Version: {
        const std::string sVersion = std::string(kName) + " (" + platform::ProductName() + ") "
            + std::to_string(platform::VersionMajor()) + "."
            + std::to_string(platform::VersionMinor()) + "\n";
        return out.Write(sVersion) && out.Flush() ? kExitScanned : kExitFailed;
    }
    case ParseResult::Run:
        break;
    }

    SiteCheckOptions checkOptions;
    if (options.bCheck) {
        if (!options.sRoot.empty() && disk.KindOf(options.sRoot) != platform::FileKind::Directory)
            return Usage(err, "--root ist kein Ordner: " + text::EscapeControls(options.sRoot));
        if (!MakeCheckOptions(options, checkOptions, sError))
            return Usage(err, sError);
    }

    int nWorst = kExitScanned;
    // The paths of a list come after those of the command line.
    if (!options.sFilesFrom.empty()) {
        if (platform::Status status
            = ReadPathList(options.sFilesFrom, options.bNulSeparated, options.paths);
            !status.ok()) {
            Say(err, { "Pfadliste nicht lesbar: ", status.ToString() });
            return kExitFailed;
        }
    }
    std::vector<PageJob> pages;
    std::vector<platform::Status> walkFailures;
    PageSearch search { options.includes, options.bHidden, options.bFollowLinks };
    const bool bFolder = CollectPages(disk, options.paths, search, pages, walkFailures);
    for (const platform::Status& status : walkFailures) {
        Say(err, { "Ordner nicht lesbar: ", status.ToString() });
        nWorst = kExitFailed;
    }
    if (pages.empty()) {
        Say(err, { "keine Seite gefunden" });
        return Worse(nWorst, kExitNotScanned);
    }

    platform::OutputTree tree(disk);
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

    // Asking for the number of cores reads a file: not worth it for one page.
    const unsigned nWorkers = options.nJobs ? std::min(options.nJobs, MaxWorkers())
        : pages.size() > 1                  ? std::max(1u, std::thread::hardware_concurrency())
                                            : 1u;
    if (nWorkers > 1)
        platform::ReturnFreedMemory();
    // A list stands for several pages even when it names one: a pipe stage sees one form.
    const bool bSeveral = options.paths.size() > 1 || bFolder || !options.sFilesFrom.empty();
    platform::OutputFile file;
    if (!options.sOutput.empty()) {
        if (platform::Status status = file.Open(options.sOutput); !status.ok()) {
            Say(err, { "Bericht nicht geschrieben: ", status.ToString() });
            return kExitFailed;
        }
    }
    std::unique_ptr<SiteCheck> check;
    std::optional<CommandRemoteCheck> remote;
    if (options.bRemote) {
        remote.emplace(disk, options, err);
        checkOptions.remote = &*remote;
    }
    const std::unique_ptr<ProblemWriter> problemWriter
        = MakeProblemWriter(options.format, options.bRemote);
    if (options.bCheck)
        check = std::make_unique<SiteCheck>(disk, *problemWriter, std::move(checkOptions), pages);
    // On a terminal, the names that frame the reports show their control bytes escaped.
    const std::unique_ptr<PageWriter> writer
        = MakePageWriter(options.format, options.sOutput.empty() && out.IsTerminal());
    SiteRun run(disk, options, *writer, options.sOutputDir.empty() ? nullptr : &tree, check.get(),
                pages.size() == 1, nWorkers);
    OutputSink sink(options.sOutput.empty() ? nullptr : &file, out, err);
    size_t nFailed = 0;
    size_t nProduced = 0;
    RunInOrder<PageOutput>(
        pages.size(), nWorkers, kWaitingBytes,
        [&](size_t i, unsigned) { return run.Run(pages[i]); },
        [&](size_t, PageOutput&& page) {
            if (!page.sErr.empty())
                err.Write(page.sErr);
            if (page.bFailed)
                ++nFailed;
            if (page.nExit != kExitFailed)
                ++nProduced;
            nWorst = Worse(nWorst, page.nExit);
            switch (page.write) {
            case PageOutput::Write::Lines:
                sink.Append(check ? check->InOrder(std::move(page.sOut), std::move(page.remote))
                                  : page.sOut);
                break;
            case PageOutput::Write::Page:
                writer->WritePage(page.findings, bSeveral, sink);
                if (BytesOf(page) > static_cast<size_t>(kLargePageBytes)) {
                    page.findings = Findings {};
                    platform::GiveBackFreedMemory();
                }
                break;
            case PageOutput::Write::Refused:
                writer->WriteRefused(page.findings, sink);
                break;
            }
        },
        BytesOf);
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
    if (!sink.Finish(nProduced > 0))
        nWorst = Worse(nWorst, kExitFailed);
    if (nFailed > 0 && pages.size() > 1)
        Say(err,
            { std::to_string(nFailed), " von ", std::to_string(pages.size()),
              " Seiten nicht gelesen" });
    if (check)
        err.Write(check->ClosingLine());
    return nWorst;
}
