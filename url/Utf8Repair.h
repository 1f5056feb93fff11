#pragma once
// Byte texts that are not valid UTF-8, read as a browser reads a page it decodes as UTF-8:
// each maximal piece that cannot begin or continue a valid sequence becomes one U+FFFD
// REPLACEMENT CHARACTER (EF BF BD), every valid sequence stays as it is. So "\xC3(" is
// U+FFFD "(", a sequence cut short ("\xE2\x82") one U+FFFD, and an overlong form or a
// surrogate ("\xC0\xAF", "\xED\xA0\x80") one U+FFFD per byte.

#include <string>
#include <string_view>

namespace url {

// s with every invalid piece replaced; s itself when it is valid UTF-8.
std::string WithInvalidUtf8Replaced(std::string_view s);

// s with every byte of an invalid piece written as "%" and two upper-case hex digits, so that
// a URL parsed from it keeps those bytes (as escapes) where a browser would write U+FFFD: for
// links whose bytes name files as they are. s itself when it is valid UTF-8.
std::string WithInvalidUtf8Escaped(std::string_view s);

} // namespace url
