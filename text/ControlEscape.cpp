/*
 * One pass that takes a whole UTF-8 sequence at a step, so that bytes inside it are not judged
 * alone, and any other byte singly.
 */
#include "text/ControlEscape.h"

#include "text/Utf8.h"

namespace text {

namespace {

void AppendOctal(std::string& sOut, unsigned char c)
{
    // Always three digits, so that a digit following in the text stays apart from the escape: 0x9B
    // gives 2, 3, 3.
    sOut += '\\';
    sOut += char('0' + (c >> 6));
    sOut += char('0' + ((c >> 3) & 7));
    sOut += char('0' + (c & 7));
}

} // namespace

std::string EscapeControls(std::string_view sText)
{
    std::string sOut;
    sOut.reserve(sText.size());
    for (size_t i = 0; i < sText.size();) {
        const auto c = static_cast<unsigned char>(sText[i]);
        if (c >= 0x80) {
            if (const size_t nLen = Utf8SequenceLength(sText, i)) {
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
        // Here come ASCII and high bytes that start no sequence: a lone 0x9B is escaped, a lone
        // 0xE4 kept.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            AppendOctal(sOut, c);
        else
            sOut += char(c);
        ++i;
    }
    return sOut;
}

} // namespace text
