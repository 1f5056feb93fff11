#pragma once
// IPv4 addresses as a web address writes its host: one to four dot-separated numbers, each
// decimal, octal (a leading "0") or hexadecimal (a leading "0x"), the last filling the bytes
// the others leave ("1.2.3" is 1.2.0.3, "0x7f000001" is 127.0.0.1); one trailing dot is
// allowed. Written out as four decimal bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url {

// Whether the host is to be read as an IPv4 address: its last dot-separated part (a trailing
// dot aside) is all decimal digits or a number in one of the forms above. Such a host that is
// not a valid address is no host at all.
bool EndsInNumber(std::string_view sHost);

// The address, or nothing when a part is not a number, there are more than four parts, a part
// but the last exceeds 255, or the last exceeds what the bytes left hold.
std::optional<uint32_t> ParseIpv4(std::string_view sHost);

// "a.b.c.d".
std::string SerializeIpv4(uint32_t nAddress);

} // namespace url
