#pragma once
// A summary written in one output form: Writer is that form's InventoryVisitor, built on a
// SinkWriter, and FormOf<Writer> makes it. The same writing serves the summary of many pages
// and, into a counting sink, the exact length of one page's summary alone.

#include "analysis/SinkWriter.h"
#include "forms/CountingSink.h"
#include "inventory/InventorySource.h"
#include "inventory/PageSummary.h"
#include "platform/ByteSink.h"

#include <cstdint>

template<class Writer> class FormOf final : public InventoryForm
{
public:
    std::unique_ptr<InventoryVisitor> Make(SinkWriter& out) const override
    {
        return std::make_unique<Writer>(out);
    }
};

template<class Writer>
platform::Status WriteSummary(InventorySource& source, platform::ByteSink& sink)
{
    return source.Write(FormOf<Writer>(), sink);
}

// What the summary of the page of findings alone takes in Writer's form.
template<class Writer> int64_t PageSummaryBytes(const Findings& findings)
{
    CountingSink counter;
    PageSummary summary(findings);
    (void)WriteSummary<Writer>(summary, counter); // one page's summary never fails
    return counter.Bytes();
}
