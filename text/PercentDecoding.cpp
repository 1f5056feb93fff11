/*
 * Decodes in a single pass from left to right, so a decoded "%" never starts another escape:
 * "%2541" gives "%41".
 */
#include "text/PercentDecoding.h"

#include "text/AsciiBytes.h"

namespace text {

std::string PercentDecode(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        int hi, lo;
        // The length test comes first, so that both digits are read only where they exist.
        if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigitValue(s[i + 1])) >= 0
            && (lo = HexDigitValue(s[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace text
