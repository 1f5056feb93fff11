#pragma once
// A Unicode code point written as UTF-8 bytes.

#include <cstdint>
#include <string>

namespace text {

// Appends cp as one to four UTF-8 bytes. The caller has already replaced what cannot stand
// (surrogates, values past U+10FFFF); every value is written by the same bit pattern.
void AppendUtf8(uint32_t cp, std::string& s);

} // namespace text
