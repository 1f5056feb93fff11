#include "check/SiteCheck.h"

#include "check/BoundedSink.h"
#include "check/CssReferences.h"
#include "check/FragmentCache.h"
#include "check/KeptChecks.h"
#include "check/KindCache.h"
#include "check/LonePage.h"
#include "check/OrphanPages.h"
#include "check/PagePlace.h"
#include "check/PageReferences.h"
#include "check/ReferenceExtent.h"
#include "check/ReferenceResolution.h"
#include "check/TargetIds.h"
#include "check/TextPosition.h"
#include "cli/ExitStatus.h"
#include "platform/ContentBlock.h"
#include "platform/ProgramInfo.h"
#include "text/ControlEscape.h"
#include "text/PathText.h"

#include <deque>
#include <optional>
#include <utility>

namespace {

constexpr const char* kName = platform::kReportCommandName;
// A page that only redirects by meta refresh is followed this many times at most for a fragment.
constexpr int kMaxRefreshes = 5;
// The outputs of pages checked ahead of their turn are kept up to about this many bytes in all.
constexpr size_t kKeptCheckBytes = size_t(64) << 20;

std::vector<std::string> IndexNamesOf(const SiteCheckOptions& options)
{
    if (options.indexFiles.empty())
        return { "index.html", "index.htm" };
    return options.indexFiles;
}

// Whether the last segment of a path has no extension: "guide/install", not "a.html" or "x/".
bool WithoutExtension(std::string_view sPath)
{
    const std::string_view sName = text::NameOf(sPath);
    return !sName.empty() && !sPath.ends_with('/') && sName.find('.') == std::string_view::npos;
}

// --clean-urls: the file a static host serves for a missing target without extension,
// NAME.html or else NAME/index.html, when one of them is a file.
std::optional<ResolvedReference> CleanUrlTarget(const ResolvedReference& r, KindCache& kinds)
{
    if (!WithoutExtension(r.sPath))
        return std::nullopt;
    for (const std::string_view sEnd : { ".html", "/index.html" }) {
        ResolvedReference clean = r;
        clean.sPath += sEnd;
        if (!clean.sUrlPath.empty())
            clean.sUrlPath += sEnd;
        if (kinds.KindOf(clean.sPath) == platform::FileKind::Regular)
            return clean;
    }
    return std::nullopt;
}

// The exit status of a part of the output taken into that of the whole: a failure over all, a
// problem found over something not checked, that over nothing.
void JoinExit(int& nAll, int nPart)
{
    if (nPart == kExitFailed || (nPart == kExitMissing && nAll != kExitFailed)
        || (nPart == kExitNotScanned && nAll == kExitScanned))
        nAll = nPart;
}

// sTarget resolved against base, for a page named alone (lone) from where it really is when it
// leads above its folder.
ResolvedReference ResolveFor(std::string_view sTarget, const ReferenceBase& base,
                             const ReferenceRoot& root, const LonePage* lone)
{
    ResolvedReference r = ResolveReference(sTarget, base, root);
    if (r.kind != ResolvedReference::Kind::Local)
        return r;
    if (lone && !r.sUrlPath.empty()) // a path resolved against the page's URL path
        if (std::optional<ResolvedReference> above = lone->Above(sTarget, root.sFolder))
            r = std::move(*above);
    return r;
}

// A path looked for as the output shows it and the orphans and sheets keep it: with each "//"
// as one "/" (made only where a path is kept or shown, not for every reference looked for).
std::string Shown(const std::string& sPath)
{
    return text::WithSingleSlashes(sPath);
}

// The paths that a local target r of kind stands for to the orphans: itself, and the index
// pages of a folder below the root.
void AddLinked(const ResolvedReference& r, platform::FileKind kind,
               const std::vector<std::string>& indexNames, std::vector<std::string>& linked)
{
    std::string sPath = Shown(r.sPath);
    if (kind == platform::FileKind::Directory && !r.sUrlPath.empty())
        for (const std::string& sName : indexNames)
            linked.push_back(InFolder(sPath, sName));
    linked.push_back(std::move(sPath));
}

} // namespace

// The references of one page or sheet as they are checked: what they found, and their counts,
// added to the check's once at the end. Made with the page's part (up to nMayRead); the rest
// starts empty.
struct SiteCheck::ReferenceRun
{
    // A problem at the place of ref, written at once to the page's output (its position asked
    // then, in the page's order) and counted; once the output would pass kMaxCheckBytes, the
    // rest of the page's problems are neither written nor counted, and the page's output is
    // refused (see EndProblems).
    void Problem(const PageReference& ref, ProblemKind kind, const std::string& sPath,
                 const std::string& sFragment = {})
    {
        const bool bFirst = !bAnyProblem;
        bAnyProblem = true;
        if (sink.Over())
            return;
        problem.sPage = sPage;
        Place(ref, problem.nLine, problem.nColumn, problem.nEndLine, problem.nEndColumn);
        problem.sTarget = ref.sTarget;
        problem.sPath = Shown(sPath);
        problem.kind = kind;
        problem.sFragment = sFragment;
        ++problems[static_cast<int>(kind)];
        // The problems of one page share its name: a form that groups them by page is told
        // of the one before.
        writer.ProblemAfter(problem, bFirst ? nullptr : &problem, sink);
    }

    // A remote reference, with its place, for the remote check.
    void Remote(const PageReference& ref, const ResolvedReference& r)
    {
        RemoteReference remoteRef { sPage, 0, 0, std::string(ref.sTarget), r.sUrl };
        Place(ref, remoteRef.nLine, remoteRef.nColumn, remoteRef.nEndLine, remoteRef.nEndColumn);
        remote.push_back(std::move(remoteRef));
    }

    // Where the reference's text begins and, when known, ends.
    void Place(const PageReference& ref, int64_t& nLine, int64_t& nColumn, int64_t& nEndLine,
               int64_t& nEndColumn)
    {
        position.At(ref.nOffset, nLine, nColumn);
        nEndLine = nEndColumn = 0;
        if (const std::optional<size_t> nEnd = extents.EndOf(ref))
            position.At(*nEnd, nEndLine, nEndColumn);
    }

    const std::string& sPage;
    const bool bSheet;
    const std::string& sRoot;
    const ReferenceRoot& root; // sRoot as references resolve into it
    const std::string& sOwnPath; // the path that references to the page itself resolve to
    const PageFacts& facts;
    TextPosition position;
    ReferenceExtents extents;
    std::vector<RemoteReference>& remote;
    const LonePage* lone = nullptr; // a page named alone, see LonePage.h
    const PageJob* ahead = nullptr; // the page's job, when the pages it reads may be checked ahead
    const ProblemWriter& writer;
    BoundedSink sink; // into the page's output
    CheckProblem problem {}; // the one being written, its texts' room used again
    bool bAnyProblem = false;
    int64_t problems[kProblemKinds] {}; // written, by kind
    std::vector<std::string> linked {}; // the targets, for the orphans
    std::vector<std::pair<std::string, std::string>> sheets {}; // path, URL path

    // The target pages read for fragments may cost a few times the page itself, and one page
    // more: past that, the rest of its fragments are not looked for (and it is said).
    int64_t nRead = 0;
    const int64_t nMayRead;
    int64_t nFragmentsNotChecked = 0;
    // References to one page often come one after the other ("#method.a", "#method.b"): the
    // page last asked for is kept, which spares the lock and the shared count of the cache.
    std::string sLastTarget {};
    std::shared_ptr<const TargetIds> lastTarget {};
    // Counted here and added once: counters that every worker adds to at every reference
    // would keep their cache line moving between the cores.
    int64_t nReferences = 0, nExcluded = 0, nSkipped = 0, nRemote = 0;
};

struct SiteCheck::Effects
{
    int64_t nPages = 0, nReferences = 0, nExcluded = 0, nSkipped = 0, nRemote = 0,
            nFragmentsNotChecked = 0;
    bool bAnyProblem = false;
    int64_t problems[kProblemKinds] {};
    std::vector<std::string> linked; // the targets, for the orphans
    std::vector<std::pair<std::string, std::string>> sheets; // path, URL path
    std::string sRoot; // the sheets'
    std::optional<std::pair<std::string, ResolvedReference>> refresh; // the page's key, its target
};

struct SiteCheck::KeptPage
{
    PageJob job;
    CheckOutput out;
    Effects effects;
    int64_t nLength = 0;

    // What it holds, in bytes, about.
    size_t Cost() const
    {
        size_t n = sizeof(KeptPage) + job.sPath.capacity() + job.sRoot.capacity()
            + job.sRelative.capacity() + out.sOut.capacity() + out.sErr.capacity()
            + effects.sRoot.capacity();
        for (const RemoteReference& r : out.remote)
            n += sizeof(r) + r.sPage.capacity() + r.sTarget.capacity() + r.sUrl.capacity();
        for (const std::string& s : effects.linked)
            n += sizeof(s) + s.capacity();
        for (const auto& [sPath, sUrlPath] : effects.sheets)
            n += 2 * sizeof(std::string) + sPath.capacity() + sUrlPath.capacity();
        if (effects.refresh) {
            const ResolvedReference& r = effects.refresh->second;
            n += effects.refresh->first.capacity() + r.sPath.capacity() + r.sUrlPath.capacity()
                + r.sUrl.capacity() + r.sFragment.capacity();
        }
        return n;
    }
};

// A target page that the fragment cache reads for a page's references: checked ahead when it is
// one of the walk's pages still to come and none is kept or made for it yet.
class SiteCheck::AheadUse final : public WholeTarget
{
public:
    AheadUse(SiteCheck& check, const PageJob& from) : mCheck(check), mFrom(from) { }
    bool Wants(const std::string& sKey) override
    {
        mJob = mCheck.AheadJob(mFrom, sKey);
        return mJob && mCheck.mKept->MayMake(mJob->sPath);
    }
    void Use(std::string_view sContent, PageFacts& facts) override
    {
        mCheck.CheckAhead(mFrom, *mJob, sContent, facts);
    }

private:
    SiteCheck& mCheck;
    const PageJob& mFrom;
    std::optional<PageJob> mJob;
};

SiteCheck::SiteCheck(platform::PageFiles& pages, platform::RealPaths& paths,
                     const ProblemWriter& writer, SiteCheckOptions options,
                     const std::vector<PageJob>& jobs)
    : mDisk(pages), mPaths(paths), mWriter(writer), mOptions(std::move(options)),
      mIndexNames(IndexNamesOf(mOptions)), mPages(jobs),
      mFragments(std::make_unique<FragmentCache>(pages)),
      mKinds(std::make_unique<KindCache>(pages)),
      mOrphans(mOptions.bOrphans ? std::make_unique<OrphanPages>(paths, mOptions.entries,
                                                                 mOptions.bOrphanRedirects)
                                 : nullptr),
      mLonePages(std::make_unique<LonePages>(paths)), mStream(writer)
{
    mOptions.sRoot = text::WithSingleSlashes(mOptions.sRoot);
}

SiteCheck::~SiteCheck() = default;

std::string SiteCheck::RootOf(const PageJob& job) const
{
    return mOptions.sRoot.empty() ? text::WithSingleSlashes(job.sRoot) : mOptions.sRoot;
}

const ReferenceRoot& SiteCheck::ResolutionRootOf(const std::string& sRoot)
{
    std::lock_guard lock(mRootsMutex);
    auto& root = mRoots[sRoot];
    if (!root) {
        auto made = std::make_unique<ReferenceRoot>();
        made->sFolder = sRoot;
        made->sAbsolute = mPaths.RealPathOf(sRoot).value_or(std::string());
        for (const std::string& s : mOptions.siteUrls)
            if (std::optional<url::Url> u = SiteUrlOf(s))
                made->siteUrls.push_back(std::move(*u));
        root = std::move(made);
    }
    return *root;
}

void SiteCheck::CheckPagesAhead()
{
    // Without fragments no page is read for its ids.
    if (!mKept && mOptions.bFragments)
        mKept = std::make_unique<KeptChecks<KeptPage>>(kKeptCheckBytes);
}

CheckOutput SiteCheck::CheckPage(const PageJob& job)
{
    // One block per worker, used again for each page: no new memory to fault in.
    thread_local platform::ContentBlock content;
    int64_t nLength;
    CheckOutput out = CheckInTurn(job, content, nLength);
    ReleaseIfLarge(content);
    return out;
}

CheckOutput SiteCheck::CheckInTurn(const PageJob& job, platform::ContentBlock& content,
                                   int64_t& nLength, const TurnRead& read)
{
    std::unique_ptr<KeptPage> kept = mKept ? mKept->Begin(job.sPath) : nullptr;
    // Made for this job: it has the path, root and folder it was made with.
    if (kept && kept->job.sRoot == job.sRoot && kept->job.bFound == job.bFound) {
        mKept->End(job.sPath);
        AddEffects(kept->effects);
        nLength = kept->nLength;
        return std::move(kept->out);
    }
    kept.reset();
    if (read) {
        if (std::optional<CheckOutput> out = read(nLength)) {
            if (mKept)
                mKept->End(job.sPath);
            return std::move(*out);
        }
    }
    std::string sWhy;
    bool bFailed;
    CheckOutput out = ReadWhole(mDisk, job.sPath, content, sWhy, bFailed)
        ? CheckPage(job, std::string_view(content.data(), content.size()))
        : NotChecked(job, sWhy, bFailed);
    nLength = static_cast<int64_t>(content.size());
    if (mKept)
        mKept->End(job.sPath);
    return out;
}

CheckOutput SiteCheck::CheckPage(const PageJob& job, std::string_view sContent)
{
    if (sContent.size() > static_cast<uint64_t>(kMaxCheckBytes))
        return NotChecked(job, TooLargeToCheck(), false);
    PageFacts facts;
    ReadPageFacts(sContent, true, facts);
    Effects effects;
    CheckOutput out
        = CheckFacts(job, sContent, facts, effects, mKept && job.bFound ? &job : nullptr);
    AddEffects(effects);
    return out;
}

CheckOutput SiteCheck::CheckFacts(const PageJob& job, std::string_view sContent,
                                  const PageFacts& facts, Effects& effects, const PageJob* ahead)
{
    effects.nPages = 1;
    CheckOutput out;
    const std::string sPage = text::WithSingleSlashes(job.sPath);
    const std::string sRoot = RootOf(job);
    const PagePlace place = PlaceOf(mPaths, sPage, sRoot);
    if (mOptions.bFragments && IsHtmlName(place.sKey))
        mFragments->Put(place.sKey, facts);
    const ReferenceBase base = facts.sBase ? ResolveBase(*facts.sBase, place.base) : place.base;
    std::optional<LonePage> lone;
    if (mOptions.sRoot.empty() && !job.bFound)
        lone = mLonePages->PageAt(sPage);
    if (lone && facts.sBase)
        lone->TakeBase(*facts.sBase);
    if (mOrphans && facts.sRefresh)
        effects.refresh.emplace(
            place.sKey,
            ResolveFor(*facts.sRefresh, base, ResolutionRootOf(sRoot), lone ? &*lone : nullptr));
    CheckReferences(sPage, sContent, false, sRoot, place.sKey, base, facts, out, effects,
                    lone ? &*lone : nullptr, ahead);
    return out;
}

std::optional<PageJob> SiteCheck::AheadJob(const PageJob& from, const std::string& sKey)
{
    if (!from.bFound)
        return std::nullopt;
    const std::optional<std::string> sBelow
        = LexicallyBelow(sKey, text::WithSingleSlashes(from.sRoot));
    if (!sBelow)
        return std::nullopt;
    // Spelled as the walk spells its pages: the folder given, "/" unless it ends in one, and the
    // path below it.
    PageJob job { from.sRoot, from.sRoot, sBelow->substr(1), true };
    if (!job.sPath.ends_with('/'))
        job.sPath += '/';
    job.sPath += job.sRelative;
    // The walk gives its pages in the byte order of their paths: one before this page has had
    // its turn. And it must be the page that references to sKey reach.
    if (job.sPath <= from.sPath
        || PlaceOf(mPaths, text::WithSingleSlashes(job.sPath), RootOf(job)).sKey != sKey)
        return std::nullopt;
    return job;
}

namespace {

// A page read for its ids while another page was checked ahead, waiting to be checked ahead in
// turn: what it holds, and its cost against the budget.
struct WaitingPage
{
    PageJob job;
    // A copy of the page, which the views of facts' references point into: kept where it is
    // while the waiting page moves (a short text would move with the string itself).
    std::unique_ptr<const std::string> content;
    PageFacts facts;
    size_t nCost = 0;
};

size_t CostOf(const PageJob& job, std::string_view sContent, const PageFacts& facts)
{
    size_t n = sizeof(WaitingPage) + job.sPath.size() * 2 + job.sRelative.size() + sContent.size()
        + (facts.sBase ? facts.sBase->size() : 0) + (facts.sRefresh ? facts.sRefresh->size() : 0);
    for (const PageReference& r : facts.references)
        n += sizeof(r) + r.sTarget.size(); // a view or its own text: counted as its own
    for (const std::string& s : facts.ids)
        n += sizeof(s) + s.capacity();
    return n;
}

} // namespace

void SiteCheck::CheckAhead(const PageJob& from, const PageJob& job, std::string_view sContent,
                           PageFacts& facts)
{
    // The pages waiting on this worker while one is checked ahead: set while it runs.
    thread_local std::deque<WaitingPage>* waiting = nullptr;
    if (!mKept->StartMaking(job.sPath))
        return;
    if (waiting) {
        const size_t nCost = CostOf(job, sContent, facts);
        if (!mKept->Hold(nCost)) {
            mKept->Drop(job.sPath);
            return;
        }
        auto content = std::make_unique<const std::string>(sContent);
        for (PageReference& r : facts.references)
            r.PageCopied(sContent.data(), sContent.size(), content->data());
        waiting->push_back({ job, std::move(content), std::move(facts), nCost });
        return;
    }
    std::deque<WaitingPage> pages;
    struct Waiting
    {
        explicit Waiting(std::deque<WaitingPage>* pages) { waiting = pages; }
        ~Waiting() { waiting = nullptr; }
    } const scope(&pages);
    MakeAhead(from, job, sContent, facts);
    while (!pages.empty()) {
        WaitingPage page = std::move(pages.front());
        pages.pop_front();
        MakeAhead(from, page.job, *page.content, page.facts);
        mKept->GiveBack(page.nCost);
    }
}

void SiteCheck::MakeAhead(const PageJob& from, const PageJob& job, std::string_view sContent,
                          const PageFacts& facts)
{
    auto kept = std::make_unique<KeptPage>();
    kept->job = job;
    kept->nLength = static_cast<int64_t>(sContent.size());
    kept->out = CheckFacts(kept->job, sContent, facts, kept->effects, &from);
    const size_t nCost = kept->Cost();
    mKept->Keep(job.sPath, std::move(kept), nCost);
}

void SiteCheck::AddEffects(Effects& effects)
{
    mCounts.nPages += effects.nPages;
    mCounts.nReferences += effects.nReferences;
    mCounts.nExcluded += effects.nExcluded;
    mCounts.nSkipped += effects.nSkipped;
    mCounts.nRemote += effects.nRemote;
    if (effects.nFragmentsNotChecked > 0)
        mCounts.nFragmentsNotChecked += effects.nFragmentsNotChecked;
    if (effects.bAnyProblem)
        for (int i = 0; i < kProblemKinds; ++i)
            mCounts.problems[i] += effects.problems[i];
    if (mOrphans) {
        if (effects.refresh)
            mOrphans->AddRefresh(effects.refresh->first, effects.refresh->second);
        mOrphans->AddTargets(effects.linked);
    }
    if (!effects.sheets.empty()) {
        std::lock_guard lock(mMutex);
        for (auto& [sPath, sUrlPath] : effects.sheets)
            mSheets.emplace(std::move(sPath), std::make_pair(std::move(sUrlPath), effects.sRoot));
    }
}

CheckOutput SiteCheck::NotChecked(const PageJob& job, const std::string& sWhy, bool bFailed)
{
    ++mCounts.nNotChecked;
    CheckOutput out;
    out.sErr = std::string(kName) + ": Seite nicht geprüft, " + sWhy + ": "
        + text::EscapeControls(text::WithSingleSlashes(job.sPath)) + "\n";
    out.nExit = bFailed ? kExitFailed : kExitNotScanned;
    return out;
}

void SiteCheck::CheckReferences(const std::string& sPage, std::string_view sContent, bool bSheet,
                                const std::string& sRoot, const std::string& sOwnPath,
                                const ReferenceBase& base, const PageFacts& facts, CheckOutput& out,
                                Effects& effects, const LonePage* lone, const PageJob* ahead)
{
    ReferenceRun run { .sPage = sPage,
                       .bSheet = bSheet,
                       .sRoot = sRoot,
                       .root = ResolutionRootOf(sRoot),
                       .sOwnPath = sOwnPath,
                       .facts = facts,
                       .position = TextPosition(sContent, mOptions.columns),
                       .extents = ReferenceExtents(sContent),
                       .remote = out.remote,
                       .lone = lone,
                       .ahead = ahead,
                       .writer = mWriter,
                       .sink = BoundedSink(out.sOut, static_cast<size_t>(kMaxCheckBytes)),
                       .nMayRead = kMaxCheckBytes + 16 * static_cast<int64_t>(sContent.size()) };
    for (const PageReference& ref : facts.references)
        CheckReference(ref, base, run);
    EndReferences(run, out, effects);
    EndProblems(run, out, effects);
}

bool SiteCheck::Excluded(std::string_view sTarget) const
{
    for (const auto& regex : mOptions.excludes)
        if (regex->Search(sTarget))
            return true;
    return false;
}

void SiteCheck::CheckReference(const PageReference& ref, const ReferenceBase& base,
                               ReferenceRun& run)
{
    ++run.nReferences;
    if (Excluded(ref.sTarget)) {
        ++run.nExcluded;
        if (mOrphans)
            NoteExcluded(ref, base, run);
        return;
    }
    const ResolvedReference r = ResolveFor(ref.sTarget, base, run.root, run.lone);
    // A file: URL outside the root is counted with those not followed, and never looked up.
    if (r.kind == ResolvedReference::Kind::Skipped
        || r.kind == ResolvedReference::Kind::OutsideRoot) {
        ++run.nSkipped;
        return;
    }
    if (r.kind == ResolvedReference::Kind::Remote) {
        ++run.nRemote;
        if (mOptions.remote)
            run.Remote(ref, r);
        return;
    }
    CheckLocal(ref, r, run);
}

void SiteCheck::CheckLocal(const PageReference& ref, const ResolvedReference& r, ReferenceRun& run)
{
    // In a style sheet, "url(#x)" names an element of the document that uses the sheet.
    if (run.bSheet && r.bSamePage)
        return;
    const bool bSelf = r.bSamePage || r.sPath == run.sOwnPath;
    platform::FileKind kind = platform::FileKind::Regular;
    if (!bSelf) {
        kind = mKinds->KindOf(r.sPath);
        if (kind == platform::FileKind::Missing) {
            if (mOptions.bCleanUrls)
                if (const std::optional<ResolvedReference> clean = CleanUrlTarget(r, *mKinds)) {
                    CheckLocal(ref, *clean, run);
                    return;
                }
            run.Problem(ref, ProblemKind::MissingFile, r.sPath);
            return;
        }
    }
    std::string sHtml = r.sPath; // the page a fragment is looked for in
    if (kind == platform::FileKind::Directory) {
        sHtml = IndexPageOf(r.sPath);
        if (!mOptions.indexFiles.empty() && sHtml.empty()) {
            run.Problem(ref, ProblemKind::MissingFile, InFolder(r.sPath, mIndexNames.front()));
            return;
        }
    }
    if (!bSelf)
        NoteTarget(ref, r, kind, run);
    if (mOptions.bFragments && r.bHasFragment && !run.bSheet)
        CheckFragment(ref, r, bSelf, sHtml, run);
}

void SiteCheck::NoteExcluded(const PageReference& ref, const ReferenceBase& base, ReferenceRun& run)
{
    const ResolvedReference r = ResolveFor(ref.sTarget, base, run.root, run.lone);
    if (r.kind != ResolvedReference::Kind::Local || r.bSamePage || r.sPath == run.sOwnPath)
        return;
    if (const platform::FileKind kind = mKinds->KindOf(r.sPath);
        kind != platform::FileKind::Missing)
        AddLinked(r, kind, mIndexNames, run.linked);
}

std::string SiteCheck::IndexPageOf(const std::string& sFolder) const
{
    for (const std::string& sName : mIndexNames)
        if (platform::FileKind kind; ExistsOnDisk(mDisk, InFolder(sFolder, sName), kind)
            && kind == platform::FileKind::Regular)
            return InFolder(sFolder, sName);
    return {};
}

// A target that exists: kept for the orphans (a folder's index pages with it), and a style
// sheet for its own check at the end (one that is no regular file, to be named there).
void SiteCheck::NoteTarget(const PageReference& ref, const ResolvedReference& r,
                           platform::FileKind kind, ReferenceRun& run)
{
    if (mOrphans)
        AddLinked(r, kind, mIndexNames, run.linked);
    if (ref.bStyleSheet)
        run.sheets.emplace_back(Shown(r.sPath), r.sUrlPath);
}

void SiteCheck::CheckFragment(const PageReference& ref, const ResolvedReference& r, bool bSelf,
                              const std::string& sHtml, ReferenceRun& run)
{
    bool bFound = true;
    if (bSelf) {
        bFound = FragmentIn(run.facts.ids, r.sFragment);
    } else if (!sHtml.empty() && IsHtmlName(sHtml)) {
        if (run.nRead > run.nMayRead) {
            ++run.nFragmentsNotChecked;
            return;
        }
        bFound = FragmentFound(sHtml,
                               sHtml == r.sPath || r.sUrlPath.empty()
                                   ? r.sUrlPath
                                   : InFolder(r.sUrlPath, text::NameOf(sHtml)),
                               r.sFragment, 0, run);
    }
    if (!bFound)
        run.Problem(ref, ProblemKind::MissingFragment, sHtml, r.sFragment);
}

// Whether the page at sPath (at sUrlPath below the root, "" outside it) has an element that
// sFragment names, or the page that its meta refresh leads to, up to kMaxRefreshes deep.
bool SiteCheck::FragmentFound(const std::string& sPath, const std::string& sUrlPath,
                              const std::string& sFragment, int nDepth, ReferenceRun& run)
{
    if (run.sLastTarget != sPath || !run.lastTarget) {
        if (run.ahead) {
            AheadUse ahead(*this, *run.ahead);
            run.lastTarget = mFragments->Of(sPath, run.nRead, &ahead);
        } else {
            run.lastTarget = mFragments->Of(sPath, run.nRead);
        }
        run.sLastTarget = sPath;
    }
    const std::shared_ptr<const TargetIds> page = run.lastTarget;
    if (!page->bReadable)
        return true; // said elsewhere if it matters: the file itself exists
    if (FragmentIn(*page, sFragment))
        return true;
    if (!page->sRefresh || nDepth >= kMaxRefreshes)
        return false;
    const ResolvedReference next
        = ResolveReference(*page->sRefresh, BaseOf(sPath, sUrlPath), run.root);
    platform::FileKind kind;
    if (next.kind != ResolvedReference::Kind::Local || next.bSamePage || !IsHtmlName(next.sPath)
        || !ExistsOnDisk(mDisk, next.sPath, kind) || kind != platform::FileKind::Regular)
        return false;
    return FragmentFound(next.sPath, next.sUrlPath, sFragment, nDepth + 1, run);
}

void SiteCheck::EndReferences(ReferenceRun& run, CheckOutput& out, Effects& effects)
{
    effects.nReferences += run.nReferences;
    effects.nExcluded += run.nExcluded;
    effects.nSkipped += run.nSkipped;
    effects.nRemote += run.nRemote;
    if (run.nFragmentsNotChecked > 0) {
        effects.nFragmentsNotChecked += run.nFragmentsNotChecked;
        out.sErr += std::string(kName) + ": " + std::to_string(run.nFragmentsNotChecked)
            + " Anker nicht geprüft (ihre Zielseiten sind zusammen zu groß): "
            + text::EscapeControls(run.sPage) + "\n";
    }
    effects.linked = std::move(run.linked);
    if (!run.sheets.empty()) {
        effects.sheets = std::move(run.sheets);
        effects.sRoot = run.sRoot;
    }
}

void SiteCheck::EndProblems(ReferenceRun& run, CheckOutput& out, Effects& effects)
{
    if (!run.bAnyProblem)
        return;
    out.nExit = kExitMissing;
    effects.bAnyProblem = true;
    for (int i = 0; i < kProblemKinds; ++i)
        effects.problems[i] += run.problems[i];
    if (run.sink.Over())
        RefuseOutput(run.sPage, out);
}

void SiteCheck::RefuseOutput(const std::string& sPage, CheckOutput& out)
{
    std::string().swap(out.sOut);
    out.sErr += std::string(kName) + ": Prüfergebnis zu groß (über " + MaxReportSizeText()
        + "), nicht ausgegeben: " + text::EscapeControls(sPage) + "\n";
    out.nExit = kExitFailed;
}

void SiteCheck::Write(std::vector<CheckProblem>& problems, CheckOutput& out)
{
    if (problems.empty())
        return;
    out.nExit = kExitMissing;
    BoundedSink sink(out.sOut, static_cast<size_t>(kMaxCheckBytes));
    const CheckProblem* previous = nullptr;
    for (const CheckProblem& p : problems) {
        ++mCounts.problems[static_cast<int>(p.kind)];
        if (!mWriter.ProblemAfter(p, previous, sink))
            break;
        previous = &p;
    }
    if (sink.Over())
        RefuseOutput(problems.front().sPage, out);
}

std::string SiteCheck::InOrder(std::string sPageOut, std::vector<RemoteReference> remote)
{
    if (mOptions.remote)
        for (const RemoteReference& r : remote)
            mOptions.remote->Add(r);
    return mStream.Next(std::move(sPageOut));
}

CheckOutput SiteCheck::Finish()
{
    // What no page's turn took is freed, neither counted nor written.
    if (mKept)
        mKept->Clear();
    CheckOutput all;
    CheckSheets(all);
    if (mOptions.remote)
        CheckRemote(all);
    if (mOptions.bOrphans)
        ReportOrphans(all);
    all.sOut += mStream.Last();
    return all;
}

void SiteCheck::CheckSheets(CheckOutput& all)
{
    std::set<std::string> done; // by path
    while (const std::optional<LinkedSheet> sheet = NextSheet(done))
        CheckSheet(*sheet, all);
}

// The first sheet linked and not yet checked, taken from those kept: the sheets it imports
// come in meanwhile.
std::optional<SiteCheck::LinkedSheet> SiteCheck::NextSheet(std::set<std::string>& done)
{
    std::lock_guard lock(mMutex);
    auto it = mSheets.begin();
    while (it != mSheets.end() && done.contains(it->first))
        it = mSheets.erase(it);
    if (it == mSheets.end())
        return std::nullopt;
    LinkedSheet sheet { it->first, it->second.first, it->second.second };
    mSheets.erase(it);
    done.insert(sheet.sPath);
    return sheet;
}

void SiteCheck::CheckSheet(const LinkedSheet& sheet, CheckOutput& all)
{
    platform::ContentBlock content;
    std::string sWhy;
    bool bFailed;
    if (!ReadWhole(mDisk, sheet.sPath, content, sWhy, bFailed)) {
        // Named, and its exit status, as a page that is not checked.
        all.sErr += std::string(kName) + ": Stylesheet nicht geprüft, " + sWhy + ": "
            + text::EscapeControls(sheet.sPath) + "\n";
        JoinExit(all.nExit, bFailed ? kExitFailed : kExitNotScanned);
        return;
    }
    ++mCounts.nSheets;
    const std::string_view sCss(content.data(), content.size());
    std::vector<CssReference> css;
    FindCssReferences(sCss, css);
    PageFacts facts;
    for (CssReference& r : css)
        facts.references.push_back(PageReference::Owning(std::move(r.sUrl), r.nOffset, r.bImport));
    CheckOutput out;
    Effects effects;
    CheckReferences(sheet.sPath, sCss, true, sheet.sRoot, sheet.sPath,
                    BaseOf(sheet.sPath, sheet.sUrlPath), facts, out, effects);
    AddEffects(effects);
    all.sOut += InOrder(std::move(out.sOut), std::move(out.remote));
    all.sErr += out.sErr;
    JoinExit(all.nExit, out.nExit);
}

void SiteCheck::CheckRemote(CheckOutput& all)
{
    // Problems come one at a time, in the order of their places, and are written as they
    // come, with the same limit as a page's.
    std::string sRemote;
    BoundedSink sink(sRemote, static_cast<size_t>(kMaxCheckBytes));
    bool bAny = false;
    std::optional<CheckProblem> previous;
    const int nExit = mOptions.remote->Run([&](const CheckProblem& p) {
        bAny = bAny || !p.bAdvisory;
        ++mCounts.problems[static_cast<int>(p.kind)];
        mWriter.ProblemAfter(p, previous ? &*previous : nullptr, sink);
        previous = p;
    });
    if (sink.Over()) {
        sRemote.clear();
        all.sErr += std::string(kName) + ": Prüfergebnis der entfernten Verweise zu groß (über "
            + MaxReportSizeText()
            + "), nicht "
              "ausgegeben\n";
        all.nExit = kExitFailed;
    } else if (bAny && all.nExit != kExitFailed) {
        all.nExit = kExitMissing;
    }
    if (nExit == kExitFailed)
        all.nExit = kExitFailed;
    all.sOut += InOrder(std::move(sRemote));
}

void SiteCheck::ReportOrphans(CheckOutput& all)
{
    std::vector<CheckProblem> orphans;
    for (const PageJob& job : mPages) {
        if (!IsOrphan(job))
            continue;
        CheckProblem p;
        p.sPage = text::WithSingleSlashes(job.sPath);
        p.nLine = 1;
        p.nColumn = 1;
        p.sPath = p.sPage;
        p.kind = ProblemKind::OrphanPage;
        orphans.push_back(std::move(p));
    }
    CheckOutput out;
    Write(orphans, out);
    all.sOut += InOrder(std::move(out.sOut));
    all.sErr += out.sErr;
    JoinExit(all.nExit, out.nExit);
}

// A page that is not an index page of its root, and that OrphanPages takes for an orphan.
bool SiteCheck::IsOrphan(const PageJob& job) const
{
    const std::string sPage = text::WithSingleSlashes(job.sPath);
    const std::string sRoot = RootOf(job);
    const PagePlace place = PlaceOf(mPaths, sPage, sRoot);
    for (const std::string& sName : mIndexNames)
        if (place.sKey == JoinRoot(sRoot, "/" + sName))
            return false;
    return mOrphans->IsOrphan(sPage, place.sKey);
}

SiteCheck::Totals SiteCheck::CountsSoFar() const
{
    Totals totals;
    totals.nPages = mCounts.nPages.load();
    totals.nSheets = mCounts.nSheets.load();
    totals.nReferences = mCounts.nReferences.load();
    totals.nExcluded = mCounts.nExcluded.load();
    totals.nSkipped = mCounts.nSkipped.load();
    totals.nRemote = mCounts.nRemote.load();
    totals.nNotChecked = mCounts.nNotChecked.load();
    totals.nFragmentsNotChecked = mCounts.nFragmentsNotChecked.load();
    for (int i = 0; i < kProblemKinds; ++i)
        totals.problems[i] = mCounts.problems[i].load();
    return totals;
}

std::string SiteCheck::ClosingLine() const
{
    auto n = [](const std::atomic<int64_t>& a) { return std::to_string(a.load()); };
    std::string s = std::string(kName) + ": geprüft: " + n(mCounts.nPages) + " Seiten, "
        + n(mCounts.nSheets) + " Stylesheets, " + n(mCounts.nReferences) + " Verweise ("
        + n(mCounts.nExcluded) + " ausgenommen, " + n(mCounts.nSkipped) + " mit anderem Schema, "
        + n(mCounts.nRemote) + " entfernt" + (mOptions.remote ? "" : ", nicht geprüft")
        + "); nicht geprüft: " + n(mCounts.nNotChecked) + " Seiten, "
        + n(mCounts.nFragmentsNotChecked) + " Anker; Probleme:";
    static const char* kTitles[]
        = { "fehlende Dateien", "fehlende Anker",          "entfernte Fehler",
            "nicht erreichbar", "Weiterleitungsschleifen", "verwaiste Seiten" };
    for (int i = 0; i < 6; ++i) {
        s += i == 0 ? " " : ", ";
        s += n(mCounts.problems[i]);
        s += ' ';
        s += kTitles[i];
    }
    // Only the remote check's time limit leaves URLs not checked: named when it did.
    if (const int64_t nNotChecked
        = mCounts.problems[static_cast<int>(ProblemKind::RemoteNotChecked)];
        nNotChecked > 0)
        s += ", " + std::to_string(nNotChecked) + " entfernt nicht geprüft";
    // The findings of --redirects and --require-https, named when there are any.
    if (const int64_t nMoved = mCounts.problems[static_cast<int>(ProblemKind::RemoteRedirect)];
        nMoved > 0)
        s += ", " + std::to_string(nMoved) + " dauerhaft weitergeleitet";
    if (const int64_t nPlain = mCounts.problems[static_cast<int>(ProblemKind::RemoteInsecure)];
        nPlain > 0)
        s += ", " + std::to_string(nPlain) + " auch über https erreichbar";
    return s + "\n";
}
