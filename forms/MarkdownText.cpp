#include "forms/MarkdownText.h"

#include "text/Utf8.h"

namespace {

// Shown as "\\" and three octal digits: the Markdown of a backslash, then the digits.
void AppendOctal(std::string& sOut, unsigned char c)
{
    sOut += "\\\\";
    sOut += char('0' + (c >> 6));
    sOut += char('0' + ((c >> 3) & 7));
    sOut += char('0' + (c & 7));
}

bool Hidden(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)
        || c == 0x2028 || c == 0x2029;
}

// What could start or end markup inside a table's cell: emphasis, code, links and images, strike
// through, math, the cell's end, autolinks (":" of a scheme, "@" of a mail address).
bool Punctuation(unsigned char c)
{
    return std::string_view("\\`*_[]>|~!:@$").find(char(c)) != std::string_view::npos;
}

} // namespace

void AppendMarkdownText(std::string& sOut, std::string_view sText)
{
    for (size_t i = 0; i < sText.size();) {
        const auto c = static_cast<unsigned char>(sText[i]);
        if (c >= 0x80) {
            const size_t nLen = Utf8SequenceLength(sText, i);
            if (nLen == 0) {
                AppendOctal(sOut, c);
                ++i;
                continue;
            }
            const std::string_view sChar = sText.substr(i, nLen);
            if (Hidden(Utf8CodePoint(sChar)))
                for (const char b : sChar)
                    AppendOctal(sOut, static_cast<unsigned char>(b));
            else
                sOut += sChar;
            i += nLen;
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            AppendOctal(sOut, c);
        else if (c == '<')
            sOut += "&lt;";
        else if (c == '&')
            sOut += "&amp;";
        else if (Punctuation(c)) {
            sOut += '\\';
            sOut += char(c);
        } else
            sOut += char(c);
        ++i;
    }
}
