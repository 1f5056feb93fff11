#pragma once
// The pages' outputs taken in the pages' order, as the run hands them on: their messages to
// standard error, their part of the output to the output sink, their counts for the closing
// lines and the exit status.

#include "cli/PageOutput.h"

#include <cstddef>

class OutputSink;
class PageWriter;
class SiteCheck;
namespace platform {
class ByteSink;
}

class PagesInOrder
{
public:
    // check: the site check whose lines are taken in order (nullptr without --check); bFramed:
    // one report of several on the output, each to be told apart; nWorst: the exit status so far.
    PagesInOrder(platform::ByteSink& err, OutputSink& sink, const PageWriter& writer,
                 SiteCheck* check, bool bFramed, int nWorst)
        : mErr(err), mSink(sink), mWriter(writer), mCheck(check), mFramed(bFramed), mWorst(nWorst)
    { }

    void Take(PageOutput&& page);

    // The worst exit status so far.
    int Worst() const { return mWorst; }
    // The pages that could not be read, or vanished.
    size_t Failed() const { return mFailed; }
    // The pages that gave an output (all but those that failed, and of those the unreadable
    // ones whose record the form writes).
    size_t Produced() const { return mProduced; }

private:
    platform::ByteSink& mErr;
    OutputSink& mSink;
    const PageWriter& mWriter;
    SiteCheck* mCheck;
    const bool mFramed;
    int mWorst;
    size_t mFailed = 0;
    size_t mProduced = 0;
};
