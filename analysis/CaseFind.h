#pragma once
// Case-insensitive forward search in the content itself, so that no upper-cased copy of it is
// needed. A byte matches a pattern letter in either case; every other pattern byte matches only
// itself: the answers are those of an exact search for the upper-case pattern in a copy of the
// text whose letters a-z were upper-cased.

#include <cstdint>
#include <string_view>

// 1-based position of the first occurrence of sUpperFind (ASCII, letters in upper case, at
// least one character) in sText at or after iStart, or 0.
int32_t FindCase(std::string_view sText, int32_t iStart, std::string_view sUpperFind);
