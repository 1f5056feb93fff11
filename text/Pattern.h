#pragma once
// The pattern match shared by the list's Search and the settings file's section readers.
//
// A text matches when the pattern accounts for all of it: "?" any one character, "*" any run
// (empty included), "#" one digit 0-9, "[list]" one character of the list ("a-f" a range of
// codes, both ends included), "[!list]" one character not in the list. Inside brackets "?", "*",
// "#" and "[" stand for themselves. Every other character matches itself by code, so the match
// respects case; callers that ignore case upper-case both sides first.
//
// Runs in O(length of text * length of pattern) at worst, with no recursion.

#include <string_view>

namespace text {

enum class PatternResult { NoMatch, Match, Invalid };

// Invalid when the pattern holds a "[" that is never closed by "]". A range whose first
// character has the higher code, such as "[z-a]", matches no character.
PatternResult MatchPattern(std::string_view sText, std::string_view sPattern);

} // namespace text
