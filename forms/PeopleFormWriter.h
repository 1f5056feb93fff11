#pragma once
// What the forms for people (HTML, Markdown) share as writers of a run's pages: they are forms of
// the summary, and a page's own report, should it be asked for, is the text form's, held to the
// text form's measures; their summary (WriteInventory) and the suffix of their files are their
// own.

#include "forms/PageWriter.h"
#include "forms/ReportContext.h"
#include "forms/TextPageWriter.h"

#include <string_view>
#include <utility>

class PeopleFormWriter : public PageWriter
{
public:
    explicit PeopleFormWriter(ReportContext context) : mContext(std::move(context)) { }

    const OutputMeasure& Measure() const override { return mText.Measure(); }
    bool WritePage(const Findings& findings, bool bFramed, platform::ByteSink& sink) const override
    {
        return mText.WritePage(findings, bFramed, sink);
    }
    bool WriteRefused(const Findings& findings, platform::ByteSink& sink) const override
    {
        return mText.WriteRefused(findings, sink);
    }
    bool WriteUnreadable(const Findings& findings, std::string_view sReason,
                         platform::ByteSink& sink) const override
    {
        return mText.WriteUnreadable(findings, sReason, sink);
    }
    // A page's entries are held to what they take in the text summary: these forms cut theirs.
    const OutputMeasure& InventoryMeasure() const override { return mText.InventoryMeasure(); }

protected:
    ReportContext mContext;
    TextPageWriter mText;
};
