#pragma once
// How large the report of a page will be at least, tracked while the page is scanned, so that a
// page whose report would be too large to hold is given up before its texts fill the memory.

#include <cstdint>
#include <stdexcept>

// Thrown by ReportBudget::Add when the report would exceed its limit; the page scan catches it
// and turns it into an error.
class ReportTooLarge : public std::length_error
{
public:
    ReportTooLarge() : std::length_error("the report would exceed its size limit") { }
};

class ReportBudget
{
public:
    // nLimit: the largest report allowed; nFixed: the bytes the report has whatever is found.
    ReportBudget(int64_t nLimit, int64_t nFixed) : mLimit(nLimit), mUsed(nFixed) { }

    // nBytes more of the report; throws ReportTooLarge once the total exceeds the limit.
    void Add(int64_t nBytes)
    {
        mUsed += nBytes;
        if (mUsed > mLimit)
            throw ReportTooLarge();
    }

    int64_t Used() const { return mUsed; }

private:
    int64_t mLimit;
    int64_t mUsed;
};
