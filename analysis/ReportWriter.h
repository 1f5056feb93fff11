#pragma once
// The report "log.txt" of a page, written from its findings: lines end in CR LF, and the report
// never ends with one. Texts taken from the page are copied byte for byte; the report's own
// German texts are UTF-8. Counts become text here and nowhere else.

#include "analysis/OutputMeasure.h"
#include "platform/ByteSink.h"

#include <cstddef>
#include <string>

struct Findings;

namespace report {

// The whole report of a page from its findings: exactly the bytes "log.txt" holds.
void WriteReport(const Findings& findings, std::string& sOut);

// The same bytes handed to sink in pieces of bounded size, the report never whole in memory;
// false when the sink failed.
bool WriteReport(const Findings& findings, platform::ByteSink& sink);

// The report as a terminal shows it, handed to sink as WriteReport does: the texts taken from
// the page (its path, targets, scripts) with their control bytes escaped (text::EscapeControls),
// so that a page can neither move the cursor nor clear the screen; the report's own line ends
// stay. False when the sink failed.
bool WriteShownReport(const Findings& findings, platform::ByteSink& sink);

// The length of that report, without writing it.
size_t ReportSize(const Findings& findings);

// The report's layout, for the budget of a page scan.
const OutputMeasure& Measure();

} // namespace report
