#pragma once
// The text the page's scanners read: CR, LF and TAB turned into blanks, so that a tag, a rule
// or a function name runs on over a line break as over a blank.

#include <span>

namespace text {

// Turns every CR, LF and TAB of sText into a blank, in place; the length stays. On x86-64
// processors with 32-byte vectors (AVX2) the same loop runs 32 bytes at a time, chosen when the
// program runs.
void BlankControlChars(std::span<char> sText);

} // namespace text
