#include "forms/MarkdownText.h"

#include "forms/ShownText.h"

namespace {

// How the form writes the backslash of an escape.
constexpr std::string_view kBackslash = "\\\\";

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
            i = AppendNonAscii(sOut, sText, i, kBackslash);
            continue;
        }
        if (c < 0x20 || c == 0x7F)
            AppendOctalEscape(sOut, c, kBackslash);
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
