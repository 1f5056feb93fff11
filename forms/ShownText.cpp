#include "forms/ShownText.h"

#include "text/Utf8.h"

namespace {

bool Hidden(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0x2028 || c == 0x2029;
}

} // namespace

void AppendOctalEscape(std::string& sOut, unsigned char c, std::string_view sBackslash)
{
    sOut += sBackslash;
    sOut += char('0' + (c >> 6));
    sOut += char('0' + ((c >> 3) & 7));
    sOut += char('0' + (c & 7));
}

size_t AppendNonAscii(std::string& sOut, std::string_view sText, size_t i,
                      std::string_view sBackslash)
{
    const size_t nLen = Utf8SequenceLength(sText, i);
    if (nLen == 0) {
        AppendOctalEscape(sOut, static_cast<unsigned char>(sText[i]), sBackslash);
        return i + 1;
    }
    const std::string_view sChar = sText.substr(i, nLen);
    if (Hidden(Utf8CodePoint(sChar)))
        for (const char b : sChar)
            AppendOctalEscape(sOut, static_cast<unsigned char>(b), sBackslash);
    else
        sOut += sChar;
    return i + nLen;
}
