#include "url/SpecialScheme.h"

namespace url {

namespace {

struct SpecialScheme
{
    std::string_view sName;
    int nDefaultPort; // -1: none
};

constexpr SpecialScheme kSpecialSchemes[] = {
    { "ftp", 21 }, { "file", -1 }, { "http", 80 }, { "https", 443 }, { "ws", 80 }, { "wss", 443 },
};

} // namespace

bool IsSpecialScheme(std::string_view sScheme)
{
    for (const SpecialScheme& s : kSpecialSchemes)
        if (s.sName == sScheme)
            return true;
    return false;
}

std::optional<uint16_t> DefaultPort(std::string_view sScheme)
{
    for (const SpecialScheme& s : kSpecialSchemes)
        if (s.sName == sScheme && s.nDefaultPort >= 0)
            return static_cast<uint16_t>(s.nDefaultPort);
    return std::nullopt;
}

} // namespace url
