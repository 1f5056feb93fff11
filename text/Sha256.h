#pragma once
// SHA-256 (FIPS 180-4) of a text, and its digest in base64 as a Content-Security-Policy source
// ('sha256-...') names an inline script or style sheet by its hash.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

std::array<uint8_t, 32> Sha256(std::string_view sText);

// The digest of sText in base64 with padding (RFC 4648, the standard alphabet).
std::string Sha256Base64(std::string_view sText);

} // namespace text
