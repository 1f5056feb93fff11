#include "text/Utf8.h"

#include <cstdint>
#include <cstring>

bool IsValidUtf8(std::string_view sText)
{
    const auto* p = reinterpret_cast<const unsigned char*>(sText.data());
    const auto* end = p + sText.size();
    while (p < end) {
        // Runs of ASCII, most of a page, eight bytes at a time.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // The allowed range of the second byte depends on the first: it is what excludes the
        // overlong forms (E0, F0), the surrogates (ED) and code points beyond U+10FFFF (F4).
        int nMore;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            nMore = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nMore = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nMore = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= nMore)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= nMore; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += nMore + 1;
    }
    return true;
}
