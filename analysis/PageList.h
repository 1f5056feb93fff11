#pragma once
// The pages named by the paths of linzor-report's command line.
//
// A path that names a folder stands for the pages below it (see platform::WalkDirectory), on
// the disk whose kinds and folders are given:
// files named *.html, *.htm or *.xhtml in any case, or matching one of the extra patterns.
// Every other path is one page, whatever its name, also when it names nothing. The pages of a
// folder are sorted by exact byte comparison of their paths; the paths keep the order given.

#include "platform/DirectoryWalk.h"
#include "platform/FolderListing.h"
#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PageJob
{
    std::string sPath; // as given, or the folder as given followed by the path below it
    std::string sRoot; // the folder that references beginning with "/" start from
    std::string sRelative; // below the folder given, or the file's own name for a file given
    bool bFound = false; // found in a folder, so that its vanishing is worth a message
    // The walk listed it as a regular file of its own, not a link: it may be read without
    // asking its kind first (PageFiles::ReadListedContent).
    bool bListedPlain = false;
};

struct PageSearch
{
    std::vector<std::string> extraPatterns;
    bool bHidden = false;
    bool bFollowLinks = false;
};

// The pages of paths drawn one by one (nextPath gives the next path, false at the end), each
// found as CollectPages finds it, handed on as they are found: a folder is walked as its pages
// are taken (platform::FolderWalk), a path is drawn only once the one before it is done. So no
// list of paths or pages is held whole, and the first page comes before the last path is drawn.
class PageSource
{
public:
    using NextPath = std::function<bool(std::string& sPath)>;
    PageSource(platform::PathKinds& kinds, platform::FolderListing& folders,
               const PageSearch& search, NextPath nextPath);
    ~PageSource();
    PageSource(const PageSource&) = delete;
    PageSource& operator=(const PageSource&) = delete;

    enum class Step { Page, FolderFailure, End };
    // The next page (in job), or a folder that could not be read (in failure), or the end.
    Step Next(PageJob& job, platform::Status& failure);
    // Whether a folder is being walked: the next page comes from it, not from a new path.
    bool Walking() const { return mWalk != nullptr; }
    // Whether one of the paths drawn so far is a folder.
    bool SawFolder() const { return mSawFolder; }

private:
    platform::PathKinds& mKinds;
    platform::FolderListing& mFolders;
    platform::WalkOptions mOptions;
    std::vector<std::string> mPatterns;
    NextPath mNextPath;
    std::string mFolder; // the folder being walked
    size_t mPrefix = 0; // the length of its path and "/"
    std::unique_ptr<platform::FolderWalk> mWalk;
    bool mSawFolder = false;
};

// Appends the pages of every path; each folder that could not be read adds its failure. True
// when one of the paths is a folder.
bool CollectPages(platform::PathKinds& kinds, platform::FolderListing& folders,
                  const std::vector<std::string>& paths, const PageSearch& search,
                  std::vector<PageJob>& pages, std::vector<platform::Status>& failures);
