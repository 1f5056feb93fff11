#pragma once
// Whether a byte text is valid UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no sequence cut short.

#include <string_view>

bool IsValidUtf8(std::string_view sText);
