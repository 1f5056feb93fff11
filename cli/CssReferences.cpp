/*
 * Collects the files a style sheet names, in one pass from left to right that appends to the
 * caller's list. The scan steps over comments, other strings and escapes as units, so a url(
 * inside them is not taken for a reference. Each reference carries its text with escapes decoded,
 * the offset where its raw text begins, and whether an @import names it. Input that breaks off
 * early ends the scan without an error.
 */
#include "cli/CssReferences.h"

#include "text/Utf8Encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || c >= 0x80;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares ASCII letters without case; sWord must be in lower case, and i at most s.size(), or the
// unsigned subtraction wraps.
bool StartsCaseless(std::string_view s, size_t i, std::string_view sWord)
{
    if (s.size() - i < sWord.size())
        return false;
    for (size_t k = 0; k < sWord.size(); ++k) {
        char c = s[i + k];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
        if (c != sWord[k])
            return false;
    }
    return true;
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
        if (HexValue(s[i]) >= 0) {
            uint32_t cp = 0;
            size_t n = 0;
            for (; n < 6 && i < s.size() && HexValue(s[i]) >= 0; ++n, ++i)
                cp = cp * 16 + static_cast<uint32_t>(HexValue(s[i]));
            // The one white space ends the number and is dropped: "\26 b" gives "&b", while "\26b"
            // would be the single code point 0x26B.
            if (i < s.size() && IsSpace(s[i]))
                ++i;
            // The digit loop stopped one past the escape, and the for loop steps on once more.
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
        // Skipping the character after a backslash keeps an escaped quote or line break from
        // ending the string.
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
            // This may land one past the end, as may the step over an escape below; the loop's
            // condition allows for both.
            i = StringEnd(s, i) + 1;
            bAfterImport = false;
            continue;
        }
        if (c == '\\') {
            i += 2;
            continue;
        }
        // "@import" is 7 characters, and the one after it must not continue the name, so
        // "@imports" is no match.
        if (c == '@' && StartsCaseless(s, i + 1, "import")
            && (i + 7 >= s.size() || !IsNameChar(s[i + 7]))) {
            size_t j = i + 7;
            while (j < s.size() && IsSpace(s[j]))
                ++j;
            if (j < s.size() && (s[j] == '"' || s[j] == '\'')) {
                const size_t end = StringEnd(s, j);
                out.push_back({ Unescaped(s.substr(j + 1, end - j - 1)), j + 1, true });
                i = end + 1;
                continue;
            }
            // White space is passed here because a space reaching the bottom of the loop would
            // clear the flag before url( is seen.
            bAfterImport = true;
            i = j;
            continue;
        }
        // A name character before it makes this the tail of a longer name, as in "myurl(".
        if ((c == 'u' || c == 'U') && StartsCaseless(s, i, "url(")
            && (i == 0 || !IsNameChar(static_cast<unsigned char>(s[i - 1])))) {
            size_t j = i + 4;
            while (j < s.size() && IsSpace(s[j]))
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
                // A backslash as the last character carries end past the text, so it is cut back
                // before use.
                end = std::min(end, s.size());
                // Trailing white space is left out: in "url( a.png )" j is 5, end 11 and last 10,
                // which gives "a.png" at offset 5. An empty url() adds nothing.
                size_t last = end;
                while (last > j && IsSpace(s[last - 1]))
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
