/*
 * Sorts host text into a kind and writes its serialized form. Brackets are tested first, whatever
 * the scheme; bOpaque then chooses between the opaque route and the domain route, which decodes,
 * converts to ASCII, refuses forbidden bytes and last tries IPv4. Each domain step works on the
 * output of the one before, so their order matters.
 */
#include "url/Host.h"

#include "text/PercentDecoding.h"
#include "url/DomainToAscii.h"
#include "url/Ipv4.h"
#include "url/Ipv6.h"
#include "url/PercentEncoding.h"
#include "url/Utf8Repair.h"

namespace url {

namespace {

// Bytes that no host holds.
bool IsForbiddenHostByte(unsigned char c)
{
    // The length is passed because the list starts with a NUL byte, at which a plain C string
    // would end.
    static constexpr std::string_view kForbidden("\0\t\n\r #/:<>?@[\\]^|", 17);
    return kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// Bytes that no domain holds: those and the other C0 controls, "%" and DEL.
bool IsForbiddenDomainByte(unsigned char c)
{
    return IsForbiddenHostByte(c) || c < 0x20 || c == '%' || c == 0x7F;
}

std::optional<Host> ParseOpaqueHost(std::string_view s)
{
    for (char c : s)
        if (IsForbiddenHostByte(static_cast<unsigned char>(c)))
            return std::nullopt;
    Host host;
    host.kind = s.empty() ? HostKind::Empty : HostKind::Opaque;
    AppendPercentEncoded(host.sSerialized, s, EncodeSet::C0Control);
    return host;
}

} // namespace

std::optional<Host> ParseHost(std::string_view sInput, bool bOpaque, std::string* pWhy)
{
    if (!sInput.empty() && sInput.front() == '[') {
        if (sInput.size() < 2 || sInput.back() != ']')
            return std::nullopt;
        const std::optional<Ipv6Address> address = ParseIpv6(sInput.substr(1, sInput.size() - 2));
        if (!address)
            return std::nullopt;
        Host host { HostKind::Ipv6, "[" };
        host.sSerialized += SerializeIpv6(*address);
        host.sSerialized += ']';
        return host;
    }
    if (bOpaque)
        return ParseOpaqueHost(sInput);
    // Escapes may spell bytes that are not UTF-8; those become U+FFFD, which no name holds.
    const std::string sDomain = WithInvalidUtf8Replaced(text::PercentDecode(sInput));
    std::optional<std::string> ascii = DomainToAscii(sDomain, pWhy);
    if (!ascii || ascii->empty())
        return std::nullopt;
    // Checked after decoding, so an escape such as "%2F" is refused as the "/" it spells.
    for (char c : *ascii)
        if (IsForbiddenDomainByte(static_cast<unsigned char>(c)))
            return std::nullopt;
    if (EndsInNumber(*ascii)) {
        const std::optional<uint32_t> address = ParseIpv4(*ascii);
        if (!address)
            return std::nullopt;
        return Host { HostKind::Ipv4, SerializeIpv4(*address) };
    }
    return Host { HostKind::Domain, std::move(*ascii) };
}

} // namespace url
