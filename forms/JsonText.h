#pragma once
// A byte text taken from a page, as JSON, written a piece at a time: a JSON string when its
// bytes are valid UTF-8, else the object {"latin1": S} in which S has one character for each
// byte, U+0000 to U+00FF with the byte's value. Characters are escaped as the JSON library of
// the whole-document form escapes them: '"' and '\', \b \f \n \r \t, the other controls below
// U+0020 as \u00XX with small hex digits; everything else as it is.

#include "analysis/SinkWriter.h"

#include <cstdint>
#include <string_view>

void WriteJsonText(std::string_view sText, SinkWriter& out);

// The number of bytes WriteJsonText writes for sText.
int64_t JsonTextBytes(std::string_view sText);
