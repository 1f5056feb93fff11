#pragma once
// Single bytes as the HTML, CSS and URL readers take them: only ASCII has a class or a case,
// every other byte (and the tokenizer's end marker, -1) is none of these.

#include <string_view>

namespace text {

// Space, tab, line feed, form feed or carriage return: HTML's and CSS's white space.
constexpr bool IsAsciiWhiteSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

constexpr char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The value of a hexadecimal digit in either case, or -1 for any other byte.
constexpr int HexDigitValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether s holds sLower at position i, its ASCII letters in any case; sLower is written in
// lower case.
constexpr bool HoldsAtIgnoringCase(std::string_view s, size_t i, std::string_view sLower)
{
    if (i > s.size() || s.size() - i < sLower.size())
        return false;
    for (size_t k = 0; k < sLower.size(); ++k)
        if (LowerAscii(s[i + k]) != sLower[k])
            return false;
    return true;
}

} // namespace text
