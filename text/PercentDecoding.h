#pragma once
// The %XX escapes of a URL's text decoded to their bytes.

#include <string>
#include <string_view>

namespace text {

// Every %XX of s decoded to its byte; a "%" without two hex digits stays.
std::string PercentDecode(std::string_view s);

} // namespace text
