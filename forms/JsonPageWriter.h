#pragma once
// JSON Lines: one object per line for a page, for a missing local file, for an inventory entry
// (the layout is described in cli/JsonOutput.h, which builds the same lines whole). A page
// refused because its line would pass the limit is the line of a page not scanned, with the
// outcome "report_too_large"; one that could not be read that line with the outcome
// "unreadable" and, after it, "reason" (the message of standard error).

#include "forms/PageWriter.h"

class JsonPageWriter final : public PageWriter
{
public:
    const OutputMeasure& Measure() const override;
    bool WritePage(const Findings& findings, bool bFramed, platform::ByteSink& sink) const override;
    bool WriteRefused(const Findings& findings, platform::ByteSink& sink) const override;
    bool WriteUnreadable(const Findings& findings, std::string_view sReason,
                         platform::ByteSink& sink) const override;
    const OutputMeasure& InventoryMeasure() const override;
    platform::Status WriteInventory(InventorySource& inventory,
                                    platform::ByteSink& sink) const override;
    std::string_view FileSuffix() const override { return ".json"; }
};
