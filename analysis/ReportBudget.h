#pragma once
// How large the output of a page will be at least, tracked while the page is scanned, so that a
// page whose output would be too large to hold is given up before its texts fill the memory.
// What a byte of output is, the page's writer says (OutputMeasure); the limit comes from the
// caller, kMaxReportBytes unless it says otherwise.

#include "analysis/LargePageGate.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The most one page may write, in any form (the German report, its JSON record). Only pages
// built for it come near: a report's entries are parts of a page of at most 1 MiB.
inline constexpr int64_t kMaxReportBytes = int64_t { 64 } << 20;
static_assert(kMaxReportBytes % (int64_t { 1 } << 20) == 0);

// The limit as messages name it: "64 MiB".
inline std::string MaxReportSizeText()
{
    return std::to_string(kMaxReportBytes >> 20) + " MiB";
}

// Thrown by ReportBudget::Add when the output would exceed its limit; the page scan catches it
// and turns it into an error.
class ReportTooLarge : public std::length_error
{
public:
    ReportTooLarge() : std::length_error("the report would exceed its size limit") { }
};

class ReportBudget
{
public:
    // nLimit: the largest output allowed; nFixed: the bytes the output has whatever is found;
    // ticket: told of every growth, so that a large page waits for its place (may be null).
    ReportBudget(int64_t nLimit, int64_t nFixed, LargePageGate::Ticket* ticket = nullptr)
        : mLimit(nLimit), mUsed(nFixed), mTicket(ticket)
    {
        if (mUsed > mLimit)
            throw ReportTooLarge();
    }

    // nBytes more of the output; throws ReportTooLarge once the total exceeds the limit.
    void Add(int64_t nBytes)
    {
        mUsed += nBytes;
        if (mUsed > mLimit)
            throw ReportTooLarge();
        if (mTicket)
            mTicket->Grow(mUsed);
    }

    int64_t Used() const { return mUsed; }
    int64_t Limit() const { return mLimit; }

private:
    int64_t mLimit;
    int64_t mUsed;
    LargePageGate::Ticket* mTicket;
};
