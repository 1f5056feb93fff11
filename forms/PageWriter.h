#pragma once
// The output forms of linzor-report, one writer each behind one interface: the command chooses
// the writer once from its options (WriterForFormat.h), and every page and inventory goes
// through it.
// A writer goes from the findings to a byte sink in pieces of bounded size (SinkWriter); no
// page's output stands whole in memory, and its Measure tells the page scan what each found
// text will take, so that no page writes more than its limit in any form.

#include "analysis/Findings.h"
#include "analysis/OutputMeasure.h"
#include "inventory/InventorySource.h"
#include "platform/ByteSink.h"
#include "platform/Status.h"

#include <string>
#include <string_view>

class PageWriter
{
public:
    virtual ~PageWriter() = default;

    // The layout of WritePage, for the page scan's budget.
    virtual const OutputMeasure& Measure() const = 0;
    // The page's output. bFramed: one of several pages on one stream, each to be told apart.
    // False when the sink failed.
    virtual bool WritePage(const Findings& findings, bool bFramed,
                           platform::ByteSink& sink) const = 0;
    // What stands for a page whose output would pass its limit (findings: its path and length);
    // possibly nothing.
    virtual bool WriteRefused(const Findings& findings, platform::ByteSink& sink) const = 0;
    // What stands for a page that could not be read (findings: its path alone), sReason the
    // message that names it on standard error, without the command's name and line end;
    // possibly nothing.
    virtual bool WriteUnreadable(const Findings& findings, std::string_view sReason,
                                 platform::ByteSink& sink) const = 0;
    // The layout of WriteInventory for what one page's entries alone take in it, for the page
    // scan's budget under --summary.
    virtual const OutputMeasure& InventoryMeasure() const = 0;
    // A summary: the inventory of all pages run, or one page's; fails when it cannot be read
    // back.
    virtual platform::Status WriteInventory(InventorySource& inventory,
                                            platform::ByteSink& sink) const = 0;
    // Whether WriteInventory shows the pages that name the most (SiteInventory's
    // KeepLargestPages).
    virtual bool ShowsLargestPages() const { return false; }
    // The ending of a page's file below --output-dir.
    virtual std::string_view FileSuffix() const = 0;
};
