#include "check/SiteCheck.h"

#include "check/CssReferences.h"
#include "check/DecodedFragment.h"
#include "check/PageReferences.h"
#include "check/ReferenceResolution.h"
#include "check/TextPosition.h"
#include "cli/ExitStatus.h"
#include "platform/ByteSink.h"
#include "platform/ContentBlock.h"
#include "platform/FileSystem.h"
#include "platform/RealPath.h"
#include "text/AsciiBytes.h"
#include "text/ControlEscape.h"
#include "text/Text.h"
#include "text/Utf8.h"

#include <algorithm>
#include <future>
#include <unordered_map>

namespace {

constexpr const char* kName = "linzor-report";
// A page that only redirects by meta refresh is followed this many times at most for a fragment.
constexpr int kMaxRefreshes = 5;
// The ids of target pages are kept up to about this many bytes, then forgotten and read again.
constexpr size_t kFragmentCacheBytes = size_t(64) << 20;

// A sink that takes at most a number of bytes; past it, it keeps what it has and refuses more.
class BoundedSink final : public platform::ByteSink
{
public:
    BoundedSink(std::string& sOut, size_t nMax) : mOut(sOut), mMax(nMax) { }
    bool Write(std::string_view s) override
    {
        if (mOver || mOut.size() + s.size() > mMax) {
            mOver = true;
            return false;
        }
        mOut += s;
        return true;
    }
    bool Flush() override { return !mOver; }
    bool Over() const { return mOver; }

private:
    std::string& mOut;
    const size_t mMax;
    bool mOver = false;
};

bool EndsCaseless(std::string_view s, std::string_view sEnd)
{
    return s.size() >= sEnd.size()
        && text::EqualsIgnoringCase(s.substr(s.size() - sEnd.size()), sEnd);
}

bool IsHtmlName(std::string_view s)
{
    return EndsCaseless(s, ".html") || EndsCaseless(s, ".htm") || EndsCaseless(s, ".xhtml");
}

// The parts of a path without "" and "." parts; sAbsolute tells a leading "/".
std::vector<std::string_view> PartsOf(std::string_view s, bool& bAbsolute)
{
    bAbsolute = s.starts_with('/');
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string_view::npos)
            j = s.size();
        const std::string_view part = s.substr(i, j - i);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        i = j + 1;
    }
    return parts;
}

// The URL path of sPage below sRoot ("/sub/page.html"), by their names alone.
std::optional<std::string> LexicallyBelow(const std::string& sPage, const std::string& sRoot)
{
    bool bPageAbsolute, bRootAbsolute;
    const auto page = PartsOf(sPage, bPageAbsolute);
    const auto root = PartsOf(sRoot, bRootAbsolute);
    if (bPageAbsolute != bRootAbsolute || page.size() <= root.size())
        return std::nullopt;
    for (size_t i = 0; i < root.size(); ++i)
        if (page[i] != root[i] || root[i] == "..")
            return std::nullopt;
    std::string s;
    for (size_t i = root.size(); i < page.size(); ++i) {
        if (page[i] == "..")
            return std::nullopt;
        s += '/';
        s += page[i];
    }
    return s;
}

std::string FolderOf(const std::string& s)
{
    const size_t slash = s.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : s.substr(0, slash);
}

std::string NameOf(const std::string& s)
{
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Where a page stands: its URL path below the root, or, outside it, its absolute path.
struct PagePlace
{
    ReferenceBase base;
    std::string sKey; // the path its references to it resolve to
};

PagePlace PlaceOf(const std::string& sPage, const std::string& sRoot)
{
    PagePlace place;
    std::optional<std::string> sUrlPath = LexicallyBelow(sPage, sRoot);
    if (!sUrlPath) {
        const auto sRealRoot = platform::RealPathOf(sRoot);
        const auto sRealFolder = platform::RealPathOf(FolderOf(sPage));
        if (sRealRoot && sRealFolder) {
            sUrlPath = LexicallyBelow(*sRealFolder + "/" + NameOf(sPage), *sRealRoot);
            if (!sUrlPath) {
                place.base.kind = ReferenceBase::Kind::File;
                place.sKey = *sRealFolder + "/" + NameOf(sPage);
                place.base.sPath = SiteBase(place.sKey).sPath;
                return place;
            }
        }
    }
    if (!sUrlPath)
        sUrlPath = "/" + NameOf(sPage);
    place.base = SiteBase(*sUrlPath);
    place.sKey = JoinRoot(sRoot, *sUrlPath);
    return place;
}

bool Exists(platform::FileSystem& disk, const std::string& sPath, platform::FileKind& kind)
{
    // A decoded NUL can name no file; the system call would see a shorter path.
    kind = sPath.find('\0') == std::string::npos ? disk.KindOf(sPath) : platform::FileKind::Missing;
    return kind != platform::FileKind::Missing;
}

std::string InFolder(const std::string& sFolder, const std::string& sName)
{
    return sFolder.ends_with('/') ? sFolder + sName : sFolder + "/" + sName;
}

// A worker keeps its block for the next page, unless this one made it large: then every
// worker would hold its largest page to the end. Below the size at which the file layer maps a
// block of its own: such a block is a whole huge page in memory however little of it is used,
// and a worker has two (its page and the pages it reads for fragments).
void ReleaseIfLarge(platform::ContentBlock& content)
{
    constexpr size_t kKeptBytes = size_t(256) << 10;
    if (content.size() > kKeptBytes)
        content.Clear();
}

bool Matches(const std::vector<std::string>& ids, const std::string& s)
{
    return std::binary_search(ids.begin(), ids.end(), s);
}

// Whether a fragment names an element of a page with these ids: as written, then
// percent-decoded as UTF-8 (the order in which a browser looks for the element). "top" and an
// empty fragment name the page's top; a text fragment (":~:") is not looked for.
bool FragmentIn(const std::vector<std::string>& ids, std::string sFragment)
{
    if (const size_t directive = sFragment.find(":~:"); directive != std::string::npos)
        sFragment.resize(directive);
    if (sFragment.empty() || text::EqualsIgnoringCase(sFragment, "top"))
        return true;
    if (Matches(ids, sFragment))
        return true;
    const std::optional<std::string> sDecoded = DecodedFragment(sFragment);
    return sDecoded && Matches(ids, *sDecoded);
}

} // namespace

// A page's ids in one text, sorted, each ended by a NUL: a few allocations per page, and
// its size is what it costs.
struct TargetIds
{
    bool bReadable = false;
    std::string sIds;
    std::vector<uint32_t> starts;
    std::optional<std::string> sRefresh;

    bool Has(std::string_view s) const
    {
        auto it = std::lower_bound(starts.begin(), starts.end(), s,
                                   [this](uint32_t n, std::string_view t) { return Id(n) < t; });
        return it != starts.end() && Id(*it) == s;
    }
    std::string_view Id(uint32_t n) const { return std::string_view(sIds.data() + n); }
};

// FragmentIn for a page of the cache.
static bool FragmentIn(const TargetIds& page, std::string sFragment)
{
    if (const size_t directive = sFragment.find(":~:"); directive != std::string::npos)
        sFragment.resize(directive);
    if (sFragment.empty() || text::EqualsIgnoringCase(sFragment, "top"))
        return true;
    if (page.Has(sFragment))
        return true;
    const std::optional<std::string> sDecoded = DecodedFragment(sFragment);
    return sDecoded && page.Has(*sDecoded);
}

// The ids of target pages, read once each while they fit in the budget. A page that several
// workers ask for at once is read by the first of them; the others wait for its ids instead of
// reading it too (many pages name the same few large ones, and each would hold a copy).
struct SiteCheck::Fragments
{
    using Page = TargetIds;
    using Pending = std::shared_future<std::shared_ptr<const Page>>;

    explicit Fragments(platform::FileSystem& disk) : mDisk(disk) { }

    // The ids of the page at sPath; nRead grows by the bytes read for it (none when known).
    std::shared_ptr<const Page> Of(const std::string& sPath, int64_t& nRead)
    {
        Shard& shard = ShardOf(sPath);
        std::promise<std::shared_ptr<const Page>> promise;
        {
            std::unique_lock lock(shard.mutex);
            if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
                Pending pending = it->second;
                lock.unlock();
                return pending.get();
            }
            shard.pages.emplace(sPath, promise.get_future().share());
        }
        auto page = std::make_shared<Page>();
        thread_local platform::ContentBlock content;
        std::string sWhy;
        bool bFailed;
        if (ReadWhole(mDisk, sPath, content, sWhy, bFailed)) {
            nRead += static_cast<int64_t>(content.size());
            PageFacts facts;
            ReadPageFacts(std::string_view(content.data(), content.size()), false, facts);
            Fill(*page, facts);
            ReleaseIfLarge(content);
        }
        promise.set_value(page);
        Keep(shard, sPath, page, true);
        return page;
    }

    // A page just checked gives its ids at no cost: kept for the pages that refer to it.
    void Put(const std::string& sPath, const PageFacts& facts)
    {
        Shard& shard = ShardOf(sPath);
        {
            std::lock_guard lock(shard.mutex);
            if (shard.pages.contains(sPath))
                return;
        }
        auto page = std::make_shared<Page>();
        Fill(*page, facts);
        Keep(shard, sPath, page, false);
    }

    struct Shard;

    Shard& ShardOf(const std::string& sPath)
    {
        return mShards[std::hash<std::string> {}(sPath) % kShards];
    }

    static void Fill(Page& page, const PageFacts& facts)
    {
        {
            page.bReadable = true;
            size_t nBytes = 0;
            for (const std::string& s : facts.ids)
                nBytes += s.size() + 1;
            // An id holding a NUL could not be told from two; none can match a fragment that
            // has one, as a fragment is looked for as a text.
            if (nBytes <= UINT32_MAX) {
                page.sIds.reserve(nBytes);
                for (const std::string& s : facts.ids) {
                    if (s.find('\0') != std::string::npos)
                        continue;
                    page.starts.push_back(static_cast<uint32_t>(page.sIds.size()));
                    page.sIds += s;
                    page.sIds += '\0';
                }
            }
            page.sRefresh = facts.sRefresh;
        }
    }

    static Pending Ready(std::shared_ptr<const Page> page)
    {
        std::promise<std::shared_ptr<const Page>> promise;
        promise.set_value(std::move(page));
        return promise.get_future().share();
    }

    // Counts a page's ids against the budget; bPending: its entry was made before it was read
    // and may have gone with the rest of the shard meanwhile.
    static void Keep(Shard& shard, const std::string& sPath, std::shared_ptr<const Page> page,
                     bool bPending)
    {
        const size_t nBytes = sPath.size() * 2 + page->sIds.size() + page->starts.size() * 4 + 256;
        std::lock_guard lock(shard.mutex);
        // Past the budget the shard forgets all; a page larger than it alone is still kept
        // until the next one comes.
        if (shard.nBytes + nBytes > kFragmentCacheBytes / kShards) {
            shard.pages.clear();
            shard.nBytes = 0;
        } else if (bPending) {
            if (auto it = shard.pages.find(sPath); it != shard.pages.end()) {
                shard.nBytes += nBytes;
                return;
            }
        }
        if (shard.pages.emplace(sPath, Ready(std::move(page))).second)
            shard.nBytes += nBytes;
    }

    // In shards, so that the workers seldom wait for each other.
    static constexpr size_t kShards = 16;
    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, Pending> pages;
        size_t nBytes = 0;
    };
    platform::FileSystem& mDisk;
    Shard mShards[kShards];
};

// What the paths that pages name are, asked of the file system once each while the answers
// fit in the budget: pages of a site name the same style sheets, scripts and pages again and
// again. In shards, so that the workers seldom wait for each other.
struct SiteCheck::Kinds
{
    static constexpr size_t kShards = 16;
    static constexpr size_t kShardBytes = (size_t(16) << 20) / kShards;

    explicit Kinds(platform::FileSystem& disk) : mDisk(disk) { }

    platform::FileKind KindOf(const std::string& sPath)
    {
        // The paths that every page names (its style sheets, scripts, the index) fall into the
        // same few shards, whose locks every worker would take for each of them in turn: a
        // few answers of this run are kept by each worker too, without a lock. Only short
        // paths, so that what a worker keeps stays within a few KiB.
        const size_t nHash = std::hash<std::string> {}(sPath);
        thread_local Recent recent;
        if (recent.nRun != mRun) {
            for (Recent::Slot& slot : recent.slots)
                slot = {};
            recent.nRun = mRun;
        }
        Recent::Slot& slot = recent.slots[(nHash / kShards) % Recent::kSlots];
        if (slot.bUsed && slot.nHash == nHash && slot.sPath == sPath)
            return slot.kind;
        const platform::FileKind kind = Shared(sPath, nHash);
        if (sPath.size() <= Recent::kMaxPath)
            slot = { true, nHash, sPath, kind };
        return kind;
    }

    struct Recent
    {
        static constexpr size_t kSlots = 64;
        static constexpr size_t kMaxPath = 256;
        struct Slot
        {
            bool bUsed = false;
            size_t nHash = 0;
            std::string sPath;
            platform::FileKind kind = platform::FileKind::Missing;
        };
        uint64_t nRun = 0; // the run whose answers the slots hold
        Slot slots[kSlots];
    };
    // Tells runs apart for the workers' own answers (a new check may see other files).
    static inline std::atomic<uint64_t> sRuns { 0 };
    const uint64_t mRun = ++sRuns;

    platform::FileKind Shared(const std::string& sPath, size_t nHash)
    {
        Shard& shard = mShards[nHash % kShards];
        {
            std::lock_guard lock(shard.mutex);
            if (auto it = shard.kinds.find(sPath); it != shard.kinds.end())
                return it->second;
        }
        platform::FileKind kind;
        Exists(mDisk, sPath, kind);
        std::lock_guard lock(shard.mutex);
        const size_t nBytes = sPath.size() + 64;
        if (shard.nBytes + nBytes > kShardBytes) {
            shard.kinds.clear();
            shard.nBytes = 0;
        }
        shard.nBytes += nBytes;
        shard.kinds.emplace(sPath, kind);
        return kind;
    }

    struct Shard
    {
        std::mutex mutex;
        std::unordered_map<std::string, platform::FileKind> kinds;
        size_t nBytes = 0;
    };
    platform::FileSystem& mDisk;
    Shard mShards[kShards];
};

SiteCheck::SiteCheck(platform::FileSystem& disk, const ProblemWriter& writer,
                     SiteCheckOptions options, const std::vector<PageJob>& pages)
    : mDisk(disk), mWriter(writer), mOptions(std::move(options)), mPages(pages),
      mFragments(std::make_unique<Fragments>(disk)), mKinds(std::make_unique<Kinds>(disk)),
      mStream(writer)
{ }

SiteCheck::~SiteCheck() = default;

bool SiteCheck::Excluded(const std::string& sTarget) const
{
    for (const auto& regex : mOptions.excludes)
        if (regex->Search(sTarget))
            return true;
    return false;
}

bool SiteCheck::FragmentFound(const std::string& sPath, const std::string& sUrlPath,
                              const std::string& sRoot, const std::string& sFragment, int nDepth,
                              int64_t& nRead, LastTarget& last)
{
    // References to one page often come one after the other ("#method.a", "#method.b"): the
    // page last asked for is kept, which spares the lock and the shared count of the cache.
    if (last.sPath != sPath || !last.page) {
        last.page = mFragments->Of(sPath, nRead);
        last.sPath = sPath;
    }
    const std::shared_ptr<const TargetIds> page = last.page;
    if (!page->bReadable)
        return true; // said elsewhere if it matters: the file itself exists
    if (FragmentIn(*page, sFragment))
        return true;
    if (!page->sRefresh || nDepth >= kMaxRefreshes)
        return false;
    const ReferenceBase base = sUrlPath.empty()
        ? ReferenceBase { ReferenceBase::Kind::File, {}, SiteBase(sPath).sPath }
        : SiteBase(sUrlPath);
    const ResolvedReference next = ResolveReference(*page->sRefresh, base, sRoot);
    platform::FileKind kind;
    if (next.kind != ResolvedReference::Kind::Local || next.bSamePage || !IsHtmlName(next.sPath)
        || !Exists(mDisk, next.sPath, kind) || kind != platform::FileKind::Regular)
        return false;
    return FragmentFound(next.sPath, next.sUrlPath, sRoot, sFragment, nDepth + 1, nRead, last);
}

void SiteCheck::CheckReferences(const std::string& sPage, std::string_view sContent, bool bSheet,
                                const std::string& sRoot, const std::string& sOwnPath,
                                const ReferenceBase& base, const PageFacts& facts, CheckOutput& out)
{
    TextPosition position(sContent);
    std::vector<CheckProblem> problems;
    std::vector<std::string> linked;
    std::vector<std::pair<std::string, std::string>> sheets;
    const std::vector<std::string> defaultIndex = { "index.html", "index.htm" };
    const std::vector<std::string>& indexNames
        = mOptions.indexFiles.empty() ? defaultIndex : mOptions.indexFiles;
    auto exists = [this](const std::string& sPath, platform::FileKind& kind) {
        kind = mKinds->KindOf(sPath);
        return kind != platform::FileKind::Missing;
    };
    // The target pages read for fragments may cost a few times the page itself, and one page
    // more: past that, the rest of its fragments are not looked for (and it is said).
    int64_t nRead = 0;
    const int64_t nMayRead = kMaxCheckBytes + 16 * static_cast<int64_t>(sContent.size());
    int64_t nNotChecked = 0;
    LastTarget last;
    // Counted here and added once: counters that every worker adds to at every reference
    // would keep their cache line moving between the cores.
    int64_t nReferences = 0, nExcluded = 0, nSkipped = 0, nRemote = 0;
    for (const PageReference& ref : facts.references) {
        ++nReferences;
        if (Excluded(ref.sTarget)) {
            ++nExcluded;
            continue;
        }
        const ResolvedReference r = ResolveReference(ref.sTarget, base, sRoot);
        if (r.kind == ResolvedReference::Kind::Skipped) {
            ++nSkipped;
            continue;
        }
        if (r.kind == ResolvedReference::Kind::Remote) {
            ++nRemote;
            if (mOptions.remote) {
                RemoteReference remoteRef { sPage, 0, 0, ref.sTarget, r.sUrl };
                position.At(ref.nOffset, remoteRef.nLine, remoteRef.nColumn);
                out.remote.push_back(std::move(remoteRef));
            }
            continue;
        }
        // A problem is made only when there is one; its position asked then, in page order.
        auto problem = [&](ProblemKind kind, const std::string& sPath) -> CheckProblem& {
            CheckProblem& p = problems.emplace_back();
            p.sPage = sPage;
            position.At(ref.nOffset, p.nLine, p.nColumn);
            p.sTarget = ref.sTarget;
            p.sPath = sPath;
            p.kind = kind;
            return p;
        };
        // In a style sheet, "url(#x)" names an element of the document that uses the sheet.
        if (bSheet && r.bSamePage)
            continue;
        platform::FileKind kind;
        const bool bSelf = r.bSamePage || r.sPath == sOwnPath;
        if (!bSelf && !exists(r.sPath, kind)) {
            problem(ProblemKind::MissingFile, r.sPath);
            continue;
        }
        if (bSelf)
            kind = platform::FileKind::Regular;
        std::string sHtml = r.sPath; // the page a fragment is looked for in
        if (kind == platform::FileKind::Directory) {
            sHtml.clear();
            for (const std::string& sName : indexNames)
                if (platform::FileKind k; Exists(mDisk, InFolder(r.sPath, sName), k)
                    && k == platform::FileKind::Regular) {
                    sHtml = InFolder(r.sPath, sName);
                    break;
                }
            if (!mOptions.indexFiles.empty() && sHtml.empty()) {
                problem(ProblemKind::MissingFile, InFolder(r.sPath, indexNames.front()));
                continue;
            }
        }
        if (mOptions.bOrphans && !bSelf) {
            linked.push_back(r.sPath);
            if (kind == platform::FileKind::Directory && !r.sUrlPath.empty())
                for (const std::string& sName : indexNames)
                    linked.push_back(InFolder(r.sPath, sName));
        }
        if (ref.bStyleSheet && !bSelf && kind == platform::FileKind::Regular)
            sheets.emplace_back(r.sPath, r.sUrlPath);
        if (!mOptions.bFragments || !r.bHasFragment || bSheet)
            continue;
        bool bFound = true;
        if (bSelf) {
            bFound = FragmentIn(facts.ids, r.sFragment);
        } else if (!sHtml.empty() && IsHtmlName(sHtml)) {
            if (nRead > nMayRead) {
                ++nNotChecked;
                continue;
            }
            bFound = FragmentFound(sHtml,
                                   sHtml == r.sPath || r.sUrlPath.empty()
                                       ? r.sUrlPath
                                       : InFolder(r.sUrlPath, NameOf(sHtml)),
                                   sRoot, r.sFragment, 0, nRead, last);
        }
        if (!bFound) {
            problem(ProblemKind::MissingFragment, sHtml).sFragment = r.sFragment;
        }
    }
    mCounts.nReferences += nReferences;
    mCounts.nExcluded += nExcluded;
    mCounts.nSkipped += nSkipped;
    mCounts.nRemote += nRemote;
    if (nNotChecked > 0) {
        mCounts.nFragmentsNotChecked += nNotChecked;
        out.sErr += std::string(kName) + ": " + std::to_string(nNotChecked)
            + " Anker nicht geprüft (ihre Zielseiten sind zusammen zu groß): "
            + text::EscapeControls(sPage) + "\n";
    }
    if (!linked.empty() || !sheets.empty()) {
        std::lock_guard lock(mMutex);
        for (std::string& s : linked)
            mLinked.insert(std::move(s));
        for (auto& [sPath, sUrlPath] : sheets)
            mSheets.emplace(std::move(sPath), std::make_pair(std::move(sUrlPath), sRoot));
    }
    Write(problems, out);
}

void SiteCheck::Write(std::vector<CheckProblem>& problems, CheckOutput& out)
{
    if (problems.empty())
        return;
    out.nExit = kExitMissing;
    BoundedSink sink(out.sOut, static_cast<size_t>(kMaxCheckBytes));
    for (const CheckProblem& p : problems) {
        ++mCounts.problems[static_cast<int>(p.kind)];
        if (!mWriter.Problem(p, sink))
            break;
    }
    if (sink.Over()) {
        out.sOut.clear();
        out.sErr += std::string(kName) + ": Prüfergebnis zu groß (über 64 MiB), nicht ausgegeben: "
            + text::EscapeControls(problems.front().sPage) + "\n";
        out.nExit = kExitFailed;
    }
}

CheckOutput SiteCheck::CheckPage(const PageJob& job)
{
    // One block per worker, used again for each page: no new memory to fault in.
    thread_local platform::ContentBlock content;
    std::string sWhy;
    bool bFailed;
    if (!ReadWhole(mDisk, job.sPath, content, sWhy, bFailed))
        return NotChecked(job, sWhy, bFailed);
    CheckOutput out = CheckPage(job, content);
    ReleaseIfLarge(content);
    return out;
}

CheckOutput SiteCheck::CheckPage(const PageJob& job, std::string_view sContent)
{
    CheckOutput out;
    const std::string& sRoot = mOptions.sRoot.empty() ? job.sRoot : mOptions.sRoot;
    ++mCounts.nPages;
    PageFacts facts;
    ReadPageFacts(sContent, true, facts);
    const PagePlace place = PlaceOf(job.sPath, sRoot);
    if (mOptions.bFragments && IsHtmlName(place.sKey))
        mFragments->Put(place.sKey, facts);
    const ReferenceBase base = facts.sBase ? ResolveBase(*facts.sBase, place.base) : place.base;
    CheckReferences(job.sPath, sContent, false, sRoot, place.sKey, base, facts, out);
    return out;
}

CheckOutput SiteCheck::NotChecked(const PageJob& job, const std::string& sWhy, bool bFailed)
{
    CheckOutput out;
    ++mCounts.nNotChecked;
    out.sErr = std::string(kName) + ": Seite nicht geprüft, " + sWhy + ": "
        + text::EscapeControls(job.sPath) + "\n";
    out.nExit = bFailed ? kExitFailed : kExitNotScanned;
    return out;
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
    CheckOutput all;
    // Style sheets that pages link, and those they import in turn, each once, by path.
    std::set<std::string> done;
    for (;;) {
        std::string sPath, sUrlPath, sRoot;
        {
            std::lock_guard lock(mMutex);
            auto it = mSheets.begin();
            while (it != mSheets.end() && done.contains(it->first))
                it = mSheets.erase(it);
            if (it == mSheets.end())
                break;
            sPath = it->first;
            sUrlPath = it->second.first;
            sRoot = it->second.second;
            mSheets.erase(it);
        }
        done.insert(sPath);
        platform::ContentBlock content;
        std::string sWhy;
        bool bFailed;
        if (!ReadWhole(mDisk, sPath, content, sWhy, bFailed)) {
            all.sErr += std::string(kName) + ": Stylesheet nicht geprüft, " + sWhy + ": "
                + text::EscapeControls(sPath) + "\n";
            if (bFailed)
                all.nExit = kExitFailed;
            continue;
        }
        ++mCounts.nSheets;
        const std::string_view sCss(content.data(), content.size());
        std::vector<CssReference> css;
        FindCssReferences(sCss, css);
        PageFacts facts;
        for (CssReference& r : css)
            facts.references.push_back({ std::move(r.sUrl), r.nOffset, r.bImport });
        const ReferenceBase base = sUrlPath.empty()
            ? ReferenceBase { ReferenceBase::Kind::File, {}, SiteBase(sPath).sPath }
            : SiteBase(sUrlPath);
        CheckOutput sheet;
        CheckReferences(sPath, sCss, true, sRoot, sPath, base, facts, sheet);
        all.sOut += InOrder(std::move(sheet.sOut), std::move(sheet.remote));
        all.sErr += sheet.sErr;
        if (sheet.nExit == kExitFailed || (sheet.nExit == kExitMissing && all.nExit != kExitFailed))
            all.nExit = sheet.nExit;
    }
    if (mOptions.remote) {
        // Problems come one at a time, in the order of their places, and are written as they
        // come, with the same limit as a page's.
        std::string sRemote;
        BoundedSink sink(sRemote, static_cast<size_t>(kMaxCheckBytes));
        bool bAny = false;
        const int nExit = mOptions.remote->Run([&](const CheckProblem& p) {
            bAny = true;
            ++mCounts.problems[static_cast<int>(p.kind)];
            mWriter.Problem(p, sink);
        });
        if (sink.Over()) {
            sRemote.clear();
            all.sErr += std::string(kName)
                + ": Prüfergebnis der entfernten Verweise zu groß (über 64 MiB), nicht "
                  "ausgegeben\n";
            all.nExit = kExitFailed;
        } else if (bAny && all.nExit != kExitFailed) {
            all.nExit = kExitMissing;
        }
        if (nExit == kExitFailed)
            all.nExit = kExitFailed;
        all.sOut += InOrder(std::move(sRemote));
    }
    if (mOptions.bOrphans) {
        std::set<std::string> entries;
        for (const std::string& s : mOptions.entries)
            if (auto sReal = platform::RealPathOf(s))
                entries.insert(*sReal);
        std::vector<CheckProblem> orphans;
        const std::vector<std::string> defaultIndex = { "index.html", "index.htm" };
        const std::vector<std::string>& indexNames
            = mOptions.indexFiles.empty() ? defaultIndex : mOptions.indexFiles;
        for (const PageJob& job : mPages) {
            const std::string& sRoot = mOptions.sRoot.empty() ? job.sRoot : mOptions.sRoot;
            const PagePlace place = PlaceOf(job.sPath, sRoot);
            if (mLinked.contains(place.sKey))
                continue;
            bool bIndex = false;
            for (const std::string& sName : indexNames)
                bIndex = bIndex || place.sKey == JoinRoot(sRoot, "/" + sName);
            if (bIndex)
                continue;
            if (auto sReal = platform::RealPathOf(job.sPath); sReal && entries.contains(*sReal))
                continue;
            CheckProblem p;
            p.sPage = job.sPath;
            p.nLine = 1;
            p.nColumn = 1;
            p.sPath = job.sPath;
            p.kind = ProblemKind::OrphanPage;
            orphans.push_back(std::move(p));
        }
        CheckOutput out;
        Write(orphans, out);
        all.sOut += InOrder(std::move(out.sOut));
        all.sErr += out.sErr;
        if (out.nExit == kExitFailed || (out.nExit == kExitMissing && all.nExit != kExitFailed))
            all.nExit = out.nExit;
    }
    all.sOut += mStream.Last();
    return all;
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
    return s + "\n";
}
