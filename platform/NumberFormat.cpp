#include "platform/NumberFormat.h"

#include <clocale>
#include <cstdlib>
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
    // Fewer than four digits take no separator: the locale, whose look-up reads several files
    // and is most of a short run's own work, is not asked.
    if (n > -1000 && n < 1000)
        return std::to_string(n);
    // newlocale takes a lock of the whole C library: with pages analysed on many threads at
    // once it held them all up. The answer is kept per thread for as long as the variables it
    // depends on keep their values.
    struct Cached
    {
        std::string sKey;
        std::string sSeparator;
        bool bValid = false;
    };
    thread_local Cached cached;
    std::string sKey;
    for (const char* name : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char* value = std::getenv(name);
        // Set or not, then the value up to a NUL, which no value holds.
        sKey += value ? '+' : '-';
        sKey += value ? value : "";
        sKey += '\0';
    }
    if (!cached.bValid || cached.sKey != sKey) {
        cached.sSeparator = UserThousandsSeparator();
        cached.sKey = std::move(sKey);
        cached.bValid = true;
    }
    return FormatGrouped(n, cached.sSeparator);
}

std::string FormatTwoDigits(int n)
{
    std::string s = std::to_string(n < 0 ? -n : n);
    if (s.size() < 2)
        s.insert(0, 2 - s.size(), '0');
    return n < 0 ? "-" + s : s;
}

} // namespace platform
