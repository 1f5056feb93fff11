#include "platform/NumberFormat.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace platform {

std::string FormatGrouped(int64_t n, const std::string& sSeparator)
{
    std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ULL : static_cast<uint64_t>(n));
    std::string out = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += sSeparator;
        out += digits[i];
    }
    return out;
}

std::string UserThousandsSeparator()
{
    // newlocale with "" reads LC_ALL, LC_NUMERIC and LANG as setlocale would, without touching
    // the process's own locale; it fails when the named locale is not installed.
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return ",";
    std::string sep = ::nl_langinfo_l(THOUSEP, loc);
    ::freelocale(loc);
    return sep.empty() ? "," : sep;
}

std::string FormatThousands(int64_t n)
{
    return FormatGrouped(n, UserThousandsSeparator());
}

std::string FormatTwoDigits(int n)
{
    std::string s = std::to_string(n < 0 ? -n : n);
    if (s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
    return n < 0 ? "-" + s : s;
}

} // namespace platform
