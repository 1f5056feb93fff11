#pragma once
// UTF-8 as RFC 3629 has it: no overlong forms, no surrogates, nothing beyond U+10FFFF, no
// sequence cut short. The one reader of it: whether a whole text is valid, and the sequences
// one by one for the readers that treat the bytes outside them otherwise (as Latin-1, say).

#include <cstddef>
#include <string_view>

// Whether a byte text is valid UTF-8.
bool IsValidUtf8(std::string_view sText);

// The length of the valid UTF-8 sequence that starts at sText[i] (i < sText.size()): 1 for an
// ASCII byte, 2 to 4 for a character of several bytes, 0 when the bytes there are none (a byte
// that starts no character, or a sequence malformed or cut short).
size_t Utf8SequenceLength(std::string_view sText, size_t i);

// The code point of sSequence, one valid sequence as Utf8SequenceLength measures it.
char32_t Utf8CodePoint(std::string_view sSequence);
