/*
 * Fragments without "%" return before any string is built; the others are decoded first and judged
 * afterwards.
 */
#include "check/DecodedFragment.h"

#include "text/PercentDecoding.h"
#include "text/Utf8.h"

std::optional<std::string> DecodedFragment(std::string_view sFragment)
{
    if (sFragment.find('%') == std::string_view::npos)
        return std::nullopt;
    std::string sDecoded = text::PercentDecode(sFragment);
    // "%FF" becomes the single byte 0xFF, never valid UTF-8, so it yields nothing.
    if (sDecoded == sFragment || !IsValidUtf8(sDecoded))
        return std::nullopt;
    return sDecoded;
}
