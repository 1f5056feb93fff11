#pragma once
// The site check of linzor-report --check: every reference a browser would request of each
// page (see PageReferences.h), resolved as a browser and a web server agree (see
// ReferenceResolution.h), each one that names no file, or a fragment that names no element of
// its target, one problem at the place that names it; style sheets that pages link, read for
// their own references; the pages that no other page refers to (orphans); remote references
// handed to the remote check.
//
// CheckPage runs on the pool's workers, several pages at once; Finish once all have run.

#include "analysis/PageList.h"
#include "check/CheckProblem.h"
#include "check/ProblemStream.h"
#include "check/ProblemWriter.h"
#include "check/WholeRead.h"
#include "platform/FileSystem.h"
#include "text/ExtendedRegex.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct TargetIds; // the ids of a page that references point into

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
    std::vector<std::string> entries; // --entry pages: never orphans
    std::vector<std::string> indexFiles; // a folder target must hold one of them; empty: any
    bool bFragments = true;
    bool bOrphans = false;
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
    // Pages and style sheets are read from disk; problems are written by writer.
    SiteCheck(platform::FileSystem& disk, const ProblemWriter& writer, SiteCheckOptions options,
              const std::vector<PageJob>& pages);
    ~SiteCheck();

    // Reads the page (ReadWhole) and checks it, or says why it is not checked.
    CheckOutput CheckPage(const PageJob& job);
    // Checks the page whose bytes sContent are, read by its caller as ReadWhole reads it.
    CheckOutput CheckPage(const PageJob& job, std::string_view sContent);
    // The output of a page that is not checked: sWhy as ReadWhole says it; bFailed: it is there
    // but could not be read.
    CheckOutput NotChecked(const PageJob& job, const std::string& sWhy, bool bFailed);

    // The output of one page, taken in the pages' order: what goes to the output. Its remote
    // references go to the remote check in the same order.
    std::string InOrder(std::string sPageOut, std::vector<RemoteReference> remote = {});
    // What is left once every page ran: the output's beginning when no page gave output, the
    // style sheets' problems, the remote check's problems, the orphans, the output's ending.
    CheckOutput Finish();
    // The closing line, for standard error: counts of pages, references and problems by kind.
    std::string ClosingLine() const;

private:
    struct Fragments;
    struct Kinds;
    struct LastTarget
    {
        std::string sPath;
        std::shared_ptr<const TargetIds> page;
    };
    struct Counts
    {
        std::atomic<int64_t> nPages { 0 }, nSheets { 0 }, nNotChecked { 0 }, nReferences { 0 },
            nExcluded { 0 }, nSkipped { 0 }, nRemote { 0 }, nFragmentsNotChecked { 0 };
        std::atomic<int64_t> problems[6] {};
    };

    bool Excluded(const std::string& sTarget) const;
    void CheckReferences(const std::string& sPage, std::string_view sContent, bool bSheet,
                         const std::string& sRoot, const std::string& sOwnPath,
                         const struct ReferenceBase& base, const struct PageFacts& facts,
                         CheckOutput& out);
    bool FragmentFound(const std::string& sPath, const std::string& sUrlPath,
                       const std::string& sRoot, const std::string& sFragment, int nDepth,
                       int64_t& nRead, LastTarget& last);
    void Write(std::vector<CheckProblem>& problems, CheckOutput& out);

    platform::FileSystem& mDisk;
    const ProblemWriter& mWriter;
    SiteCheckOptions mOptions;
    const std::vector<PageJob>& mPages;
    std::unique_ptr<Fragments> mFragments;
    std::unique_ptr<Kinds> mKinds;
    Counts mCounts;
    ProblemStream mStream; // the pages' output in their order

    std::mutex mMutex; // guards what follows
    std::map<std::string, std::pair<std::string, std::string>> mSheets; // path: url path, root
    std::set<std::string> mLinked; // paths that pages refer to (for orphans)
};
