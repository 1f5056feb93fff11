#pragma once
// Number formatting as the report writes it.

#include <cstdint>
#include <string>

namespace platform {

// "#,##0": decimal digits in groups of three, at least one digit, with sSeparator between groups.
std::string FormatGrouped(int64_t n, const std::string& sSeparator);

// The thousands separator of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG, as the C
// library reads them); "," when the locale defines none or is not installed.
std::string UserThousandsSeparator();

// "#,##0" with the user's thousands separator.
std::string FormatThousands(int64_t n);

// "0#": at least two digits, with a leading zero.
std::string FormatTwoDigits(int n);

} // namespace platform
