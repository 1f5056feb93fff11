/*
 * Turns a sequence of paths into page jobs, one per call, without holding the whole sequence. Next
 * first drains the folder walk in progress, if there is one, and draws another path only when that
 * walk has ended. A path that is not a folder becomes a job at once, while a folder starts a new
 * walk. CollectPages runs the same source to its end and sorts the results into pages and
 * failures.
 */
#include "analysis/PageList.h"

#include "text/PathText.h"

#include <algorithm>

PageSource::PageSource(platform::PathKinds& kinds, platform::FolderListing& folders,
                       const PageSearch& search, NextPath nextPath)
    : mKinds(kinds), mFolders(folders), mPatterns({ "*.html", "*.htm", "*.xhtml" }),
      mNextPath(std::move(nextPath))
{
    mPatterns.insert(mPatterns.end(), search.extraPatterns.begin(), search.extraPatterns.end());
    mOptions.bHidden = search.bHidden;
    mOptions.bFollowLinks = search.bFollowLinks;
    // The filter reads mPatterns through this, so it relies on the object staying at its address;
    // copying is deleted.
    mOptions.wanted = [this](std::string_view sName) {
        const std::string s(sName);
        return std::any_of(mPatterns.begin(), mPatterns.end(),
                           [&s](const std::string& p) { return platform::MatchesPattern(p, s); });
    };
}

PageSource::~PageSource() = default;

PageSource::Step PageSource::Next(PageJob& job, platform::Status& failure)
{
    for (;;) {
        if (mWalk) {
            std::string sFile;
            switch (mWalk->Next(sFile, failure)) {
            case platform::FolderWalk::Step::File: {
                // Cut out before sFile is moved into the job on the next line.
                std::string sRelative = sFile.substr(mPrefix);
                job = { std::move(sFile), mFolder, std::move(sRelative), true,
                        !mWalk->FileWasLink() };
                return Step::Page;
            }
            // The walk is kept, so the next call goes on with it.
            case platform::FolderWalk::Step::Failure:
                return Step::FolderFailure;
            case platform::FolderWalk::Step::End:
                mWalk.reset();
                break;
            }
        }
        std::string sPath;
        if (!mNextPath(sPath))
            return Step::End;
        if (mKinds.KindOf(sPath) != platform::FileKind::Directory) {
            // A file given: its root is the folder it is in ("." when the path has none, "/"
            // for a page in the root), and below it, it is its own name.
            job = { sPath, text::DirectoryOf(sPath), std::string(text::NameOf(sPath)), false };
            return Step::Page;
        }
        mSawFolder = true;
        mFolder = std::move(sPath);
        // Both "/site" and "/site/" give 6, so "/site/sub/c.xhtml" becomes "sub/c.xhtml".
        mPrefix = mFolder.ends_with('/') ? mFolder.size() : mFolder.size() + 1;
        mWalk = std::make_unique<platform::FolderWalk>(mFolders, mFolder, mOptions);
    }
}

bool CollectPages(platform::PathKinds& kinds, platform::FolderListing& folders,
                  const std::vector<std::string>& paths, const PageSearch& search,
                  std::vector<PageJob>& pages, std::vector<platform::Status>& failures)
{
    size_t nNext = 0;
    PageSource source(kinds, folders, search, [&](std::string& sPath) {
        if (nNext == paths.size())
            return false;
        sPath = paths[nNext++];
        return true;
    });
    PageJob job;
    platform::Status failure;
    for (;;) {
        switch (source.Next(job, failure)) {
        // The moved-from job can be passed in again because Next assigns it whole.
        case PageSource::Step::Page:
            pages.push_back(std::move(job));
            break;
        case PageSource::Step::FolderFailure:
            failures.push_back(std::move(failure));
            break;
        case PageSource::Step::End:
            return source.SawFolder();
        }
    }
}
