#pragma once
// IPv6 addresses as written between the brackets of a web address's host: eight groups of up
// to four hex digits, "::" standing for one run of zero groups, and the last two groups
// possibly written as a dotted IPv4 address ("::ffff:1.2.3.4"). Written out in lower case, the
// first longest run of two or more zero groups as "::", no group with leading zeros.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url {

using Ipv6Address = std::array<uint16_t, 8>;

// The address of s (without the brackets), or nothing when it is not one.
std::optional<Ipv6Address> ParseIpv6(std::string_view s);

// The address without brackets, as "2001:db8::1".
std::string SerializeIpv6(const Ipv6Address& address);

} // namespace url
