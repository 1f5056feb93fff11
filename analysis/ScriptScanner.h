#pragma once
// The script scanner: lists the source of every SCRIPT tag and the functions defined with
// "function name(...) {...}" inside SCRIPT blocks (from a SCRIPT opening tag to the next
// "</SCRIPT>"), in the order found, each entry once.
//
// Only the word FUNCTION followed by a blank is recognised, wherever it stands in a block, and a
// body ends at the first "}" after its "{". A SCRIPT tag without "</SCRIPT>" after it ends the
// scan.

#include "analysis/Findings.h"
#include "analysis/TagWalk.h"

#include <span>
#include <string_view>
#include <vector>

// sContent: the page's content as the main walk read it; blockTags: the STYLE and SCRIPT tags
// that walk noted. Appends the entries to entries; true when a SCRIPT opening tag was met.
bool ScanScripts(std::string_view sContent, std::span<const BlockTag> blockTags,
                 ScriptEntryList& entries);
