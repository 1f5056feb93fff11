#include "check/CssReferences.h"

#include "text/AsciiBytes.h"
#include "text/Utf8Encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || c >= 0x80;
}

// A CSS escape's code point as UTF-8: nothing, surrogates and numbers past Unicode give U+FFFD.
void AppendEscapedCodePoint(uint32_t cp, std::string& s)
{
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    text::AppendUtf8(cp, s);
}

// The text with CSS escapes decoded: "\" and up to six hex digits (and one white space after)
// is that character, "\" and a line break is nothing, "\" and another character that character.
std::string Unescaped(std::string_view s)
{
    if (s.find('\\') == std::string_view::npos)
        return std::string(s);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        ++i;
        if (text::HexDigitValue(s[i]) >= 0) {
            uint32_t cp = 0;
            size_t n = 0;
            for (; n < 6 && i < s.size() && text::HexDigitValue(s[i]) >= 0; ++n, ++i)
                cp = cp * 16 + static_cast<uint32_t>(text::HexDigitValue(s[i]));
            if (i < s.size() && text::IsAsciiWhiteSpace(s[i]))
                ++i;
            --i;
            AppendEscapedCodePoint(cp, out);
        } else if (s[i] != '\n' && s[i] != '\r' && s[i] != '\f') {
            out += s[i];
        }
    }
    return out;
}

// The end of the string that begins with the quote at i: the offset of its closing quote, or
// of the line break or end that cuts it short.
size_t StringEnd(std::string_view s, size_t i)
{
    const char quote = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == quote || s[i] == '\n')
            return i;
    }
    return s.size();
}

} // namespace

void FindCssReferences(std::string_view s, std::vector<CssReference>& out)
{
    bool bAfterImport = false; // an @import whose url( is still to come
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const size_t end = s.find("*/", i + 2);
            i = end == std::string_view::npos ? s.size() : end + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            i = StringEnd(s, i) + 1;
            bAfterImport = false;
            continue;
        }
        if (c == '\\') {
            i += 2;
            continue;
        }
        if (c == '@' && text::HoldsAtIgnoringCase(s, i + 1, "import")
            && (i + 7 >= s.size() || !IsNameChar(s[i + 7]))) {
            size_t j = i + 7;
            while (j < s.size() && text::IsAsciiWhiteSpace(s[j]))
                ++j;
            if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
                const size_t end = StringEnd(s, j);
                out.push_back({ Unescaped(s.substr(j + 1, end - j - 1)), j + 1, true });
                i = end + 1;
                continue;
            }
            bAfterImport = true;
            i = j;
            continue;
        }
        if ((c == 'u' || c == 'U') && text::HoldsAtIgnoringCase(s, i, "url(")
            && (i == 0 || !IsNameChar(static_cast<unsigned char>(s[i - 1])))) {
            size_t j = i + 4;
            while (j < s.size() && text::IsAsciiWhiteSpace(s[j]))
                ++j;
            if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
                const size_t end = StringEnd(s, j);
                out.push_back({ Unescaped(s.substr(j + 1, end - j - 1)), j + 1, bAfterImport });
                i = end + 1;
            } else {
                size_t end = j;
                while (end < s.size() && s[end] != ')') {
                    if (s[end] == '\\')
                        ++end;
                    ++end;
                }
                end = std::min(end, s.size());
                size_t last = end;
                while (last > j && text::IsAsciiWhiteSpace(s[last - 1]))
                    --last;
                if (last > j)
                    out.push_back({ Unescaped(s.substr(j, last - j)), j, bAfterImport });
                i = end;
            }
            bAfterImport = false;
            continue;
        }
        bAfterImport = false;
        ++i;
    }
}
