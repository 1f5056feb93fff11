#pragma once
// What a summary (--summary) is written from: for each kind of target its distinct targets in
// exact byte order, each with its count and the number of pages naming it. The inventory of many
// pages (SiteInventory) and one page's own findings (PageSummary) both hand their entries to the
// same visitor, so that one writer per output form writes either.

#include "analysis/Findings.h"
#include "analysis/SinkWriter.h"
#include "inventory/LargestPages.h"
#include "platform/ByteSink.h"
#include "platform/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TargetKind { Link, Image, Css, Script };

// Receives a summary: for each kind in the order Link, Image, Css, Script its Section, then
// its entries in exact byte order of the targets.
class InventoryVisitor
{
public:
    virtual ~InventoryVisitor() = default;
    // nMaxCount, nMaxPages: the largest count and number of pages of the kind's entries.
    virtual void Section(TargetKind kind, int64_t nEntries, int64_t nMaxCount, int64_t nMaxPages)
        = 0;
    virtual void Entry(TargetKind kind, std::string_view sTarget, int64_t nCount, int64_t nPages)
        = 0;
};

// An output form of the summary: makes the form's visitor, writing to out. A visitor's state
// between two entries is only what its Section calls made it, so that a summary may be written
// in stretches at once, each by a visitor of its own that is first handed the sections before
// its stretch with its output thrown away.
class InventoryForm
{
public:
    virtual ~InventoryForm() = default;
    virtual std::unique_ptr<InventoryVisitor> Make(SinkWriter& out) const = 0;
};

class InventorySource
{
public:
    virtual ~InventorySource() = default;
    // Hands every section and entry to visitor, once; fails only when stored entries cannot be
    // read back.
    virtual platform::Status Visit(InventoryVisitor& visitor) = 0;
    // Writes the summary in form to sink, once: by default one visitor visits it all.
    virtual platform::Status Write(const InventoryForm& form, platform::ByteSink& sink);
    // The pages that name the most targets, the largest first (at most LargestPageList::kKept),
    // for the forms that show them; none by default.
    virtual std::vector<PageWeight> LargestPages() const { return {}; }
};

// Appends the text by which a script entry appears in a summary to sOut: a source as it is, a
// function as "function NAME(PARAMETERS)".
void AppendInventoryTarget(const ScriptEntry& entry, std::string& sOut);
// The length of that text.
size_t InventoryTargetBytes(const ScriptEntry& entry);

// "link", "image", "css" or "script".
const char* KindName(TargetKind kind);
