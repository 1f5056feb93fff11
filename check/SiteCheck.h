#pragma once
// The site check of linzor-report --check: every reference a browser would request of each
// page (see PageReferences.h), resolved as a browser and a web server agree (see
// ReferenceResolution.h), each one that names no file, or a fragment that names no element of
// its target, one problem at the place that names it; style sheets that pages link, read for
// their own references; the pages that no other page refers to (orphans, see OrphanPages.h);
// remote references handed to the remote check. Pages, roots and the paths looked for are shown
// with every "//" as one "/".
//
// CheckPage runs on the pool's workers, several pages at once; Finish once all have run. A
// caller that reads the pages itself reads each as the check would (ReadWhole, ReadWhole.h) and
// hands its bytes to CheckPage, or what kept it from reading them to NotChecked.
//
// With CheckPagesAhead, a page that a worker reads for the ids that another page's fragments
// name is checked whole then, on the bytes read, when its own turn is still to come in the same
// walk; its output is kept for that turn (CheckInTurn, CheckPage(job)), so that it is read and
// tokenized once. It is counted, and its targets, refresh and sheets noted, when its turn takes
// it; one that no turn takes is freed by Finish, neither counted nor written.

#include "analysis/PageList.h"
#include "check/CheckProblem.h"
#include "check/ProblemStream.h"
#include "check/ProblemWriter.h"
#include "check/ReadWhole.h"
#include "check/TextPosition.h"
#include "platform/PageFiles.h"
#include "platform/RealPath.h"
#include "text/ExtendedRegex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FragmentCache;
template<typename Kept> class KeptChecks;
class KindCache;
class LonePage;
class LonePages;
class OrphanPages;
struct PageFacts;
struct PageReference;
struct ReferenceBase;
struct ReferenceRoot;
struct ResolvedReference;

// The remote check as the site check uses it: the http and https references of the pages and
// style sheets are added in the output's order, and asked for once all are in.
class RemoteChecker
{
public:
    virtual ~RemoteChecker() = default;
    virtual void Add(const RemoteReference& reference) = 0;
    // Asks for every URL added and hands each problem to report, in the order of the places;
    // gives the exit status of what it could not do (kExitFailed, with its message on standard
    // error), else kExitScanned.
    virtual int Run(const std::function<void(const CheckProblem&)>& report) = 0;
};

struct SiteCheckOptions
{
    std::string sRoot; // --root: "" for the folder each page was found in (its own for a file)
    std::vector<std::unique_ptr<text::ExtendedRegex>> excludes; // references left unchecked
    std::vector<std::string> entries; // --entry pages or patterns: never orphans
    std::vector<std::string> indexFiles; // a folder target must hold one of them; empty: any
    bool bFragments = true;
    bool bOrphans = false;
    ColumnUnit columns = ColumnUnit::Characters; // what the problems' columns count
    bool bOrphanRedirects = false; // --orphans-include-redirects: pages that redirect count
    // --site-url: the site's published addresses (as SiteUrlOf reads them), whose URLs are
    // checked as the files below the root
    std::vector<std::string> siteUrls;
    // --clean-urls: a missing target without extension is looked for as NAME.html and
    // NAME/index.html
    bool bCleanUrls = false;
    RemoteChecker* remote = nullptr; // --remote; nullptr without
};

struct CheckOutput
{
    std::string sOut; // the page's problems in the output form
    std::string sErr; // message lines
    int nExit = 0; // as in ReportCommand.h
    std::vector<RemoteReference> remote; // for the remote check, in the page's order
};

class SiteCheck
{
public:
    // Pages and style sheets are read from pages, which also tells what the paths they name
    // are; paths tells where a page or an --entry really is (the place of a page reached
    // through a link, the orphans). Problems are written by writer.
    SiteCheck(platform::PageFiles& pages, platform::RealPaths& paths, const ProblemWriter& writer,
              SiteCheckOptions options, const std::vector<PageJob>& jobs);
    ~SiteCheck();

    // Pages linked with fragments are checked ahead of their turn, when read for their ids (see
    // above). For a run that reads the pages for the check alone: one that reads them for other
    // steps too would read them anyway.
    void CheckPagesAhead();

    // Reads the page as ReadWhole reads it and checks it; a page that it cannot read is not
    // checked (see NotChecked). As CheckInTurn.
    CheckOutput CheckPage(const PageJob& job);
    // A caller's own way to read and check a page in its turn: the output, its bytes in nLength;
    // nothing when it could not read the page so (it is then read as ReadWhole reads it).
    using TurnRead = std::function<std::optional<CheckOutput>(int64_t& nLength)>;
    // The page's turn: the output made for it ahead of its turn, when one was made for this job
    // (one made for another is dropped), counted now; else the page read (by read, when given
    // and it can, else into content as ReadWhole reads it) and checked. nLength: its bytes.
    CheckOutput CheckInTurn(const PageJob& job, platform::ContentBlock& content, int64_t& nLength,
                            const TurnRead& read = {});
    // Checks a page that the caller read as ReadWhole reads it: sContent of at most
    // kMaxCheckBytes (a longer one is not checked, as too large).
    CheckOutput CheckPage(const PageJob& job, std::string_view sContent);
    // A page that the caller could not read, sWhy and bFailed as ReadWhole gave them: counted
    // as not checked and named on standard error; bFailed gives kExitFailed, else the page is
    // kExitNotScanned.
    CheckOutput NotChecked(const PageJob& job, const std::string& sWhy, bool bFailed);

    // The output of one page, taken in the pages' order: what goes to the output. Its remote
    // references go to the remote check in the same order.
    std::string InOrder(std::string sPageOut, std::vector<RemoteReference> remote = {});
    // What is left once every page ran: the output's beginning when no page gave output, the
    // style sheets' problems, the remote check's problems, the orphans, the output's ending.
    CheckOutput Finish();
    // The closing line, for standard error: counts of pages, references and problems by kind.
    std::string ClosingLine() const;
    // The counts the closing line gives.
    struct Totals
    {
        int64_t nPages = 0, nSheets = 0, nReferences = 0, nExcluded = 0, nSkipped = 0, nRemote = 0,
                nNotChecked = 0, nFragmentsNotChecked = 0;
        int64_t problems[kProblemKinds] {}; // by ProblemKind
    };
    Totals CountsSoFar() const;

private:
    struct ReferenceRun; // the references of one page or sheet as they are checked
    // What a page's or sheet's check adds to the check's counts and to what it keeps for the
    // end: added at once, or, for a page checked ahead, when its turn takes it.
    struct Effects;
    struct KeptPage; // a page checked ahead: its job, output, effects and length
    class AheadUse; // a target page read for its ids, to be checked ahead
    struct Counts
    {
        std::atomic<int64_t> nPages { 0 }, nSheets { 0 }, nNotChecked { 0 }, nReferences { 0 },
            nExcluded { 0 }, nSkipped { 0 }, nRemote { 0 }, nFragmentsNotChecked { 0 };
        std::atomic<int64_t> problems[kProblemKinds] {}; // by ProblemKind
    };
    struct LinkedSheet // a style sheet that a page links, to be checked at the end
    {
        std::string sPath, sUrlPath, sRoot;
    };

    // The page of job checked from its facts, read from sContent; its effects into effects.
    // ahead: the page whose turn runs, when the pages that the references read for ids may be
    // checked ahead of theirs (see above).
    CheckOutput CheckFacts(const PageJob& job, std::string_view sContent, const PageFacts& facts,
                           Effects& effects, const PageJob* ahead);
    void AddEffects(Effects& effects);
    // The job that the page at sKey (a reference's target) has in the walk that found from, when
    // it is one of that walk's pages still to come; else nothing.
    std::optional<PageJob> AheadJob(const PageJob& from, const std::string& sKey);
    // The page of job, read as sContent with facts while the turn of from runs, checked and kept
    // for its own turn; the pages that its check reads for ids in turn wait, with their bytes
    // (held against the budget), until it is done, and are checked then, one after another.
    void CheckAhead(const PageJob& from, const PageJob& job, std::string_view sContent,
                    PageFacts& facts);
    // One page checked ahead and kept.
    void MakeAhead(const PageJob& from, const PageJob& job, std::string_view sContent,
                   const PageFacts& facts);

    // The root that the references of a page found with job start from, as shown.
    std::string RootOf(const PageJob& job) const;
    // The root sRoot as references resolve into it, made once per root.
    const ReferenceRoot& ResolutionRootOf(const std::string& sRoot);

    // The references of a page or sheet (bSheet), each resolved, left out when excluded or of
    // another scheme, handed on when remote, else looked for (see CheckLocal); the problems
    // written to out. lone: the page is named alone (see LonePage.h).
    void CheckReferences(const std::string& sPage, std::string_view sContent, bool bSheet,
                         const std::string& sRoot, const std::string& sOwnPath,
                         const ReferenceBase& base, const PageFacts& facts, CheckOutput& out,
                         Effects& effects, const LonePage* lone = nullptr,
                         const PageJob* ahead = nullptr);
    bool Excluded(std::string_view sTarget) const;
    void CheckReference(const PageReference& ref, const ReferenceBase& base, ReferenceRun& run);
    // An excluded reference is not checked, but the page it names is not an orphan.
    void NoteExcluded(const PageReference& ref, const ReferenceBase& base, ReferenceRun& run);
    // A local target: it must exist (a folder must hold an index page when --index names
    // them); then it is noted for the orphans and the sheets, and its fragment looked for.
    void CheckLocal(const PageReference& ref, const ResolvedReference& r, ReferenceRun& run);
    // The first index page that the folder sFolder holds, "" for none.
    std::string IndexPageOf(const std::string& sFolder) const;
    void NoteTarget(const PageReference& ref, const ResolvedReference& r, platform::FileKind kind,
                    ReferenceRun& run);
    // The fragment of r looked for in the page itself (bSelf) or in the HTML page sHtml.
    void CheckFragment(const PageReference& ref, const ResolvedReference& r, bool bSelf,
                       const std::string& sHtml, ReferenceRun& run);
    bool FragmentFound(const std::string& sPath, const std::string& sUrlPath,
                       const std::string& sFragment, int nDepth, ReferenceRun& run);
    // The counts of a run, its targets and sheets, into effects.
    void EndReferences(ReferenceRun& run, CheckOutput& out, Effects& effects);
    // The problems of a run, written as they were found, counted into effects; the output
    // refused when it would have passed the limit.
    void EndProblems(ReferenceRun& run, CheckOutput& out, Effects& effects);
    void RefuseOutput(const std::string& sPage, CheckOutput& out);
    // Problems found all at once (the orphans), written and counted.
    void Write(std::vector<CheckProblem>& problems, CheckOutput& out);

    // The steps of Finish: the style sheets that pages link, each once, and those they import
    // in turn; the remote check; the orphans.
    void CheckSheets(CheckOutput& all);
    std::optional<LinkedSheet> NextSheet(std::set<std::string>& done);
    void CheckSheet(const LinkedSheet& sheet, CheckOutput& all);
    void CheckRemote(CheckOutput& all);
    void ReportOrphans(CheckOutput& all);
    bool IsOrphan(const PageJob& job) const;

    platform::PageFiles& mDisk;
    platform::RealPaths& mPaths;
    const ProblemWriter& mWriter;
    SiteCheckOptions mOptions;
    const std::vector<std::string> mIndexNames; // --index, or index.html and index.htm
    const std::vector<PageJob>& mPages;
    std::unique_ptr<FragmentCache> mFragments;
    std::unique_ptr<KindCache> mKinds;
    std::unique_ptr<OrphanPages> mOrphans; // with --orphans
    std::unique_ptr<LonePages> mLonePages; // the pages named alone, without --root
    std::unique_ptr<KeptChecks<KeptPage>> mKept; // with CheckPagesAhead
    Counts mCounts;
    ProblemStream mStream; // the pages' output in their order

    std::mutex mRootsMutex; // guards mRoots
    std::map<std::string, std::unique_ptr<const ReferenceRoot>> mRoots; // by root folder

    std::mutex mMutex; // guards what follows
    std::map<std::string, std::pair<std::string, std::string>> mSheets; // path: url path, root
};
