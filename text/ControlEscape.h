#pragma once
// Names and messages shown on a terminal: a byte that a terminal would take as a control (C0
// controls 0x00-0x1F, DEL 0x7F, and the C1 controls, both as raw bytes 0x80-0x9F and as their
// two-byte UTF-8 forms C2 80 to C2 9F) is written as a backslash and three octal digits
// ("\033" for ESC), so that a file name can neither move the cursor nor set the title, and one
// message stays on one line. Every other byte stays as it is.

#include <string>
#include <string_view>

namespace text {

// sText with its control bytes escaped; the same text when it holds none.
std::string EscapeControls(std::string_view sText);

} // namespace text
