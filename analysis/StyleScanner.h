#pragma once
// The style block scanner: reads every STYLE block of a page, from a STYLE opening tag to the
// next "</STYLE>", and counts the url(...) values of its rules and of its @import rules.
//
// Braces are not matched: a rule runs from a "{" to the first "}" after it, even when that "}"
// lies far behind the block; the next rule is sought after that "}", the next @import 8
// characters after the last one began. A block without "</STYLE>" ends the scan.

#include "analysis/TagWalk.h"
#include "analysis/TargetTally.h"

#include <span>
#include <string_view>

// sContent: the page's content as the main walk read it; blockTags: the STYLE and SCRIPT tags
// that walk noted. Counts every URL found in css.
void ScanStyles(std::string_view sContent, std::span<const BlockTag> blockTags, TargetTally& css);
