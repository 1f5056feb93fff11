#pragma once
// The German text form: a page's report byte for byte as "log.txt" holds it; one of several on
// one stream comes after the line "==> PATH <==" and is followed by CR LF. A refused page
// writes nothing (the command names it on standard error). For a terminal the texts taken from
// the page, and the path in the frame, show their control bytes escaped.

#include "forms/PageWriter.h"

class TextPageWriter final : public PageWriter
{
public:
    // bForTerminal: the path in "==> PATH <==" and the report's texts taken from the page show
    // their control bytes escaped (report::WriteShownReport).
    explicit TextPageWriter(bool bForTerminal = false) : mForTerminal(bForTerminal) { }

    const OutputMeasure& Measure() const override;
    bool WritePage(const Findings& findings, bool bFramed, platform::ByteSink& sink) const override;
    bool WriteRefused(const Findings& findings, platform::ByteSink& sink) const override;
    bool WriteUnreadable(const Findings& findings, std::string_view sReason,
                         platform::ByteSink& sink) const override;
    const OutputMeasure& InventoryMeasure() const override;
    platform::Status WriteInventory(InventorySource& inventory,
                                    platform::ByteSink& sink) const override;
    std::string_view FileSuffix() const override { return ".txt"; }

private:
    bool mForTerminal;
};
