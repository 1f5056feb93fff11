#pragma once
// The host of a web address, read from the text between "//" (and any "user@") and the port
// or path: an IPv6 address in brackets, else for a special scheme a domain (percent-decoded,
// turned into ASCII, and read as an IPv4 address when it ends in a number), else an opaque
// host kept as written, with controls and non-ASCII percent-encoded.

#include <optional>
#include <string>
#include <string_view>

namespace url {

enum class HostKind {
    Domain, // "example.com", always ASCII and lower case
    Ipv4, // "127.0.0.1"
    Ipv6, // "[::1]"
    Opaque, // the host of a scheme that is not special: "EXAMPLE%C3%9F"
    Empty // no text ("file:///p", "sc:///p")
};

struct Host
{
    HostKind kind = HostKind::Empty;
    std::string sSerialized; // as the address writes it, IPv6 with its brackets
};

// The host of sInput (valid UTF-8), as a special scheme's host when bOpaque is false, or
// nothing when it is not one: a byte that a host may not hold (space, "#", "%" after decoding,
// "/", ":", "<", ">", "?", "@", "[", "\", "]", "^", "|", controls), an empty domain, an
// address that does not parse, or a name that cannot be turned into ASCII; *pWhy (when given)
// then names the library that was missing for it, if that was the reason.
std::optional<Host> ParseHost(std::string_view sInput, bool bOpaque, std::string* pWhy = nullptr);

} // namespace url
