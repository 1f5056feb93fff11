#pragma once
// The style declaration reader: the url(...) values of a CSS declaration list, counted.
//
// A url(...) is recognised only as one blank-free word of a declaration's value, and its
// argument must run to the end of that word; so url( a.gif ) or url(a.gif)no-repeat count
// nothing, and url(a),url(b) counts the single text "a),url(b". Intended: the reports rely on
// it.

#include "analysis/TargetTally.h"

#include <cstdint>
#include <string_view>

// Counts, nTimes each, the URLs of the declaration list sDecls (declarations separated by ";",
// each "property: value") in css: every blank-separated word of a value that holds "URL" (any
// case) followed by a parenthesised argument gives UnwrapUrl of that argument, when not empty.
void ScanStyleDecls(std::string_view sDecls, TargetTally& css, int64_t nTimes = 1);

// The bare URL of the text after the word URL: what stands between the first character "(" and
// the last character ")", blanks removed at both ends and one pair of enclosing single quotes
// taken off. Empty when sArg is not of that form. A part of sArg.
std::string_view UnwrapUrl(std::string_view sArg);
