#pragma once
// The special schemes of web addresses: ftp, file, http, https, ws and wss. Their addresses
// always have a host (file's may be empty), take "\" as "/", and all but file have a default
// port that the parser drops when it is written out.

#include <cstdint>
#include <optional>
#include <string_view>

namespace url {

bool IsSpecialScheme(std::string_view sScheme);

// 21, 80, 443, 80 and 443 for ftp, http, https, ws and wss; none for file or any other scheme.
std::optional<uint16_t> DefaultPort(std::string_view sScheme);

} // namespace url
