/*
 * Builds the text that stands for a script entry and computes its length, names the target kinds,
 * and writes a summary by running one visitor over it.
 */
#include "inventory/InventorySource.h"

namespace {

constexpr std::string_view kFunction = "function ";

} // namespace

void AppendInventoryTarget(const ScriptEntry& entry, std::string& sOut)
{
    if (entry.kind == ScriptEntry::Kind::Source) {
        sOut += entry.sText;
        return;
    }
    sOut += kFunction;
    sOut += entry.sText;
    sOut += '(';
    sOut += entry.sParameters;
    sOut += ')';
}

// Must agree with what AppendInventoryTarget appends: name "f" with parameters "a, b" gives 9 + 1
// + 1 + 4 + 1 = 16.
size_t InventoryTargetBytes(const ScriptEntry& entry)
{
    if (entry.kind == ScriptEntry::Kind::Source)
        return entry.sText.size();
    return kFunction.size() + entry.sText.size() + 1 + entry.sParameters.size() + 1;
}

const char* KindName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Link:
        return "link";
    case TargetKind::Image:
        return "image";
    case TargetKind::Css:
        return "css";
    case TargetKind::Script:
        break;
    }
    return "script";
}

platform::Status InventorySource::Write(const InventoryForm& form, platform::ByteSink& sink)
{
    SinkWriter out(sink);
    const std::unique_ptr<InventoryVisitor> visitor = form.Make(out);
    const platform::Status status = Visit(*visitor);
    // Runs even when Visit failed; the status returned tells of the visit alone.
    out.Finish(); // a failed write is the sink's to tell
    return status;
}
