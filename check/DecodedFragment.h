#pragma once
// The second form in which a link's fragment is looked for among a page's ids, after the
// fragment as written.

#include <optional>
#include <string>
#include <string_view>

// sFragment with its %XX escapes decoded, when that changes it and the bytes are valid UTF-8 (a
// browser decodes a fragment as UTF-8, so other bytes name no element); nothing otherwise.
std::optional<std::string> DecodedFragment(std::string_view sFragment);
