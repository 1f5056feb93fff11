#pragma once
// The style declaration reader on many texts that share their end: rules of many STYLE blocks
// may all run to one "}" far behind them, so that each rule's text is most of the next one's.

#include "analysis/TargetTally.h"

#include <cstddef>
#include <span>
#include <string_view>

// Counts in css what ScanStyleDecls counts on sText.substr(s) for each s of starts (each at
// most sText.size()), in time linear in the length of sText: a declaration, a word or a URL
// that several of those texts share is read once and counted with its multiplicity.
void ScanStyleDeclSuffixes(std::string_view sText, std::span<const size_t> starts,
                           TargetTally& css);
