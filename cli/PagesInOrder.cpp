/*
 * Writes each page's output when its turn comes and keeps the counts for the run's end. Take sends
 * the messages first, then updates the counts, then writes what page.write asks for. Nothing here
 * locks, so calls must come one at a time, in the pages' order.
 */
#include "cli/PagesInOrder.h"

#include "check/SiteCheck.h"
#include "cli/OutputSink.h"
#include "cli/WorstExit.h"
#include "forms/PageWriter.h"
#include "platform/FreedMemory.h"

void PagesInOrder::Take(PageOutput&& page)
{
    if (!page.sErr.empty())
        mErr.Write(page.sErr);
    if (page.bFailed)
        ++mFailed;
    // An unreadable page comes with kExitFailed and is counted below instead, once its record
    // proves not empty.
    if (page.nExit != kExitFailed)
        ++mProduced;
    mWorst = Worse(mWorst, page.nExit);
    switch (page.write) {
    case PageOutput::Write::Lines:
        mSink.Append(mCheck ? mCheck->InOrder(std::move(page.sOut), std::move(page.remote))
                            : page.sOut);
        break;
    case PageOutput::Write::Page:
        mWriter.WritePage(page.findings, mFramed, mSink);
        if (BytesOf(page) > static_cast<size_t>(kLargePageBytes)) {
            // The page belongs to the caller and outlives this call, so its findings are dropped
            // before freed memory is given back.
            page.findings = Findings {};
            platform::GiveBackFreedMemory();
        }
        break;
    case PageOutput::Write::Refused:
        mWriter.WriteRefused(page.findings, mSink);
        break;
    case PageOutput::Write::Unreadable: {
        // Its record, in a form that has one, is output of its own: a lone page's record
        // replaces the -o file as any output does.
        platform::StringSink record;
        mWriter.WriteUnreadable(page.findings, page.sReason, record);
        if (!record.Text().empty()) {
            mSink.Append(record.Text());
            ++mProduced;
        }
        break;
    }
    }
}
