// The conversions between one delimited text and a list of texts.

#include "settings/IniAccess.h"

#include "text/Text.h"

#include <stdexcept>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A text that, apart from blanks at its ends, reads completely as one number: sign, digits with
// at most one decimal point, an exponent. Thousands separators, locale decimal commas, currency
// signs and hexadecimal forms do not count: a joined list must split back the same everywhere.
bool IsNumeric(std::string_view s)
{
    s = text::TrimBlanks(s);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < s.size() && (IsDigit(s[i]) || (s[i] == '.' && !point)); ++i) {
        if (s[i] == '.')
            point = true;
        else
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (i == s.size() || !IsDigit(s[i]))
            return false;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
    }
    return i == s.size();
}

} // namespace

std::string IniAccess::TrimWhite(std::string s)
{
    auto visible = [](char c) { return static_cast<unsigned char>(c) > 32; };
    size_t first = 0;
    while (first < s.size() && !visible(s[first]))
        ++first;
    if (first == s.size())
        return {};
    size_t last = s.size() - 1;
    while (!visible(s[last]))
        --last;
    return s.substr(first, last - first + 1);
}

void IniAccess::String2Array(std::vector<std::string>& ss, std::string sep, std::string s,
                             int16_t txtLim, bool bPreserveQuotes)
{
    ss.assign(1, std::string());
    if (s.empty())
        return;
    if (sep.empty()) {
        ss[0] = s;
        return;
    }
    const int32_t nLen = static_cast<int32_t>(s.size());
    const int32_t nSep = static_cast<int32_t>(sep.size());
    const char delim = static_cast<char>(txtLim & 255);

    // The next delimiter at or after a position. Starts only move forward, so a position found
    // once stays the answer until the start passes it; this keeps a long text without
    // delimiters linear.
    int32_t cachedFrom = 0, cachedAt = 0;
    auto nextDelim = [&](int32_t from) {
        if (cachedFrom == 0 || from < cachedFrom || (cachedAt != 0 && from > cachedAt)) {
            cachedAt = text::InChr(from, s, delim);
            cachedFrom = from;
        }
        return cachedAt;
    };

    int32_t start = 1;
    size_t i = 0;
    int32_t stop;
    do {
        stop = text::InStr(start, s, sep);
        if (txtLim >= 0) {
            int32_t q = nextDelim(start);
            if (q != 0 && q < stop) {
                int32_t q2 = nextDelim(q + 1);
                if (q2 != 0)
                    stop = text::InStr(q2 + 1, s, sep);
            }
        }
        if (stop == 0)
            stop = nLen + 1;
        std::string piece = TrimWhite(std::string(text::Mid(s, start, stop - start)));
        start = stop + nSep;
        if (txtLim >= 0 && !bPreserveQuotes && piece.size() >= 2
            && static_cast<unsigned char>(piece.front()) == txtLim
            && static_cast<unsigned char>(piece.back()) == txtLim)
            piece = piece.substr(1, piece.size() - 2);
        if (i == ss.size())
            ss.emplace_back();
        ss[i] = std::move(piece);
        ++i;
    } while (stop <= nLen);
}

std::string IniAccess::Array2String(const std::vector<std::string>& ss, std::string sep,
                                    int16_t txtLim)
{
    // The elements are counted with a 16-bit index.
    if (ss.size() > 32767)
        throw std::length_error("Array2String: the list has more than 32,767 elements");
    if (ss.empty())
        throw std::out_of_range("Array2String: the list holds no element");
    const std::string delim(1, static_cast<char>(txtLim & 255));
    std::string result;
    for (size_t i = 0; i < ss.size(); ++i) {
        if (i > 0)
            result += sep;
        const std::string& enclosure = txtLim >= 0 && !IsNumeric(ss[i]) ? delim : std::string();
        result += enclosure;
        result += ss[i];
        result += enclosure;
    }
    return result;
}
