// The numeric value of a text. In a file of its own: the conversion of the standard library it
// uses brings the math library into every program that links it, and the report command
// needs no number read from a text.

#include "text/Text.h"

#include <charconv>
#include <limits>

namespace text {

double LeadingNumber(std::string_view sText)
{
    // Find the extent of the number by hand, then convert it locale-independently.
    size_t i = 0;
    while (i < sText.size() && sText[i] == ' ')
        ++i;
    const size_t begin = i;
    auto digit = [&](size_t k) { return k < sText.size() && sText[k] >= '0' && sText[k] <= '9'; };
    if (i < sText.size() && (sText[i] == '+' || sText[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; digit(i); ++i)
        ++digits;
    if (i < sText.size() && sText[i] == '.')
        for (++i; digit(i); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    if (i < sText.size() && (sText[i] == 'e' || sText[i] == 'E')) {
        size_t k = i + 1;
        if (k < sText.size() && (sText[k] == '+' || sText[k] == '-'))
            ++k;
        if (digit(k)) {
            while (digit(k))
                ++k;
            i = k;
        }
    }
    // from_chars takes no leading "+".
    size_t from = begin + (sText[begin] == '+' ? 1 : 0);
    double value = 0;
    auto [end, ec] = std::from_chars(sText.data() + from, sText.data() + i, value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        bool negative = sText[begin] == '-';
        // An exponent too large or too small for a double: infinity or zero, as a reader expects.
        bool tiny = sText.substr(begin, i - begin).find("e-") != std::string_view::npos
            || sText.substr(begin, i - begin).find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        return negative ? -value : value;
    }
    return value;
}

} // namespace text
