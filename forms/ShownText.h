#pragma once
// What the forms for people (HTML, Markdown) show of a text from a page instead of its bytes:
// a byte that is no UTF-8, and a character that would hide or turn the text around (a C1
// control, a direction mark, a line or paragraph separator), as an octal escape ("\033").

#include <cstddef>
#include <string>
#include <string_view>

// The escape of byte c: sBackslash (the form's way to write "\"), then three octal digits.
void AppendOctalEscape(std::string& sOut, unsigned char c, std::string_view sBackslash);

// Appends what is shown of the character that begins at sText[i], a byte from 0x80 up: its
// bytes, or their escapes; gives the offset after it.
size_t AppendNonAscii(std::string& sOut, std::string_view sText, size_t i,
                      std::string_view sBackslash);
