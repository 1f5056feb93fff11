/*
 * Copies text byte by byte and turns terminal controls into octal escapes. EscapeControls first
 * asks Utf8SequenceAt whether a high byte begins a well-formed sequence, which then moves as one
 * unit. Only bytes outside such sequences are judged one at a time.
 */
#include "text/ControlEscape.h"

namespace text {

namespace {

// Splits the byte into two, three and three bits, so small codes keep their leading zero: 0x1B
// gives 0, 3 and 3.
void AppendOctal(std::string& sOut, unsigned char c)
{
    sOut += '\\';
    sOut += char('0' + (c >> 6));
    sOut += char('0' + ((c >> 3) & 7));
    sOut += char('0' + (c & 7));
}

// The length of the well-formed UTF-8 sequence of two to four bytes at sText[i], or 0.
size_t Utf8SequenceAt(std::string_view sText, size_t i)
{
    const auto lead = static_cast<unsigned char>(sText[i]);
    size_t nLen = 0;
    // Narrowed below for four lead bytes: E0 and F0 would otherwise admit overlong forms, ED
    // surrogates, and F4 codes past U+10FFFF.
    unsigned char nLow = 0x80, nHigh = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        nLen = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        nLen = 3;
        if (lead == 0xE0)
            nLow = 0xA0;
        else if (lead == 0xED)
            nHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        nLen = 4;
        if (lead == 0xF0)
            nLow = 0x90;
        else if (lead == 0xF4)
            nHigh = 0x8F;
    } else
        return 0;
    // A sequence cut off by the end of the text is not well formed.
    if (i + nLen > sText.size())
        return 0;
    for (size_t k = 1; k < nLen; ++k) {
        const auto c = static_cast<unsigned char>(sText[i + k]);
        const unsigned char lo = k == 1 ? nLow : 0x80, hi = k == 1 ? nHigh : 0xBF;
        if (c < lo || c > hi)
            return 0;
    }
    return nLen;
}

} // namespace

std::string EscapeControls(std::string_view sText)
{
    std::string sOut;
    sOut.reserve(sText.size());
    for (size_t i = 0; i < sText.size();) {
        const auto c = static_cast<unsigned char>(sText[i]);
        if (c >= 0x80) {
            if (const size_t nLen = Utf8SequenceAt(sText, i)) {
                // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
                const bool bC1 = c == 0xC2 && static_cast<unsigned char>(sText[i + 1]) <= 0x9F;
                for (size_t k = 0; k < nLen; ++k) {
                    if (bC1)
                        AppendOctal(sOut, static_cast<unsigned char>(sText[i + k]));
                    else
                        sOut += sText[i + k];
                }
                i += nLen;
                continue;
            }
        }
        // Bytes from 0xA0 up outside a sequence stay as they are.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            AppendOctal(sOut, c);
        else
            sOut += char(c);
        ++i;
    }
    return sOut;
}

} // namespace text
