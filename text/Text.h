#pragma once
// Byte texts as the rest of the program reads them: a text is a std::string of bytes (codes 0 to
// 255, NUL included), positions are 1-based, and a search that finds nothing gives 0. The helpers
// here make that translation once, so that callers can follow their algorithms step by step.
//
// Case-insensitive searches and comparisons fold the ASCII letters A-Z/a-z only; every other byte
// compares by its code.

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Position of the first occurrence of sFind in sText at or after iStart (1-based), or 0.
// An iStart below 1 counts as 1. An empty sFind is found at iStart when iStart <= length + 1.
int32_t InStr(int32_t iStart, std::string_view sText, std::string_view sFind);

// As InStr, but ASCII letters match regardless of case.
int32_t InStrCase(int32_t iStart, std::string_view sText, std::string_view sFind);

// Position of the first byte c in sText at or after iStart, or 0. A memchr scan.
int32_t InChr(int32_t iStart, std::string_view sText, char c);

// The nLen characters of sText from 1-based iStart, cut at the text's end; empty when iStart
// lies behind the end or nLen < 1.
std::string_view Mid(std::string_view sText, int32_t iStart, int32_t nLen);

// The characters from 1-based iStart to the end.
std::string_view MidToEnd(std::string_view sText, int32_t iStart);

// The characters from position p to position q, both included (1-based).
std::string_view Span(std::string_view sText, int32_t p, int32_t q);

// Removes blanks (code 32 only) at both ends.
std::string_view TrimBlanks(std::string_view sText);

// ASCII upper-casing; other bytes unchanged.
std::string UpperAscii(std::string_view sText);
char UpperAscii(char c);

// True when a and b are equal ignoring the case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// True when sText begins with sPrefix, ignoring the case of ASCII letters.
bool StartsWithIgnoringCase(std::string_view sText, std::string_view sPrefix);

// -1, 0 or 1: byte-wise comparison (shorter first when one is the other's beginning).
int CompareBinary(std::string_view a, std::string_view b);

// -1, 0 or 1: like CompareBinary after folding ASCII letters to one case.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// The numeric value of a text: the decimal number at its start (after leading blanks), with an
// optional sign, digits, one decimal point and an exponent; 0 when there is none.
double LeadingNumber(std::string_view sText);

// The decimal text of a whole number: its digits, with a leading "-" when it is negative.
std::string DecimalText(int64_t n);

} // namespace text
