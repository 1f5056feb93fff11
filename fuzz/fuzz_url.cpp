// url::Parse on any bytes, as a link's text and as its base, with the properties every parsed
// address has: its href is printable ASCII (each control and non-ASCII byte escaped), parses
// back to the same address, and holds the protocol and path; without the fragment it is the
// href up to the "#".
//
// Input: the base up to the first line feed, the link after it (the whole input is the link,
// without a base, when there is none).

#include "fuzz/FuzzCheck.h"
#include "url/Url.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool IsAsciiWithoutControls(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    return true;
}

void CheckAddress(const url::Url& u)
{
    const std::string sHref = u.Href();
    FUZZ_CHECK(IsAsciiWithoutControls(sHref), "href %s holds a control or non-ASCII byte",
               sHref.c_str());
    const std::optional<url::Url> again = url::Parse(sHref);
    FUZZ_CHECK(again, "href %s does not parse", sHref.c_str());
    FUZZ_CHECK(again->Href() == sHref, "href %s parses to %s", sHref.c_str(),
               again->Href().c_str());
    FUZZ_CHECK(sHref.starts_with(u.Protocol()), "href %s without its protocol", sHref.c_str());
    FUZZ_CHECK(sHref.find(u.Pathname()) != std::string::npos, "href %s without its path",
               sHref.c_str());
    FUZZ_CHECK(u.WithoutFragment().Href() == sHref.substr(0, sHref.find('#')),
               "href %s and its form without fragment", sHref.c_str());
    (void)u.Origin();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nNewline = input.find('\n');
    if (nNewline == std::string_view::npos) {
        if (const std::optional<url::Url> u = url::Parse(input))
            CheckAddress(*u);
        return 0;
    }
    const std::optional<url::Url> base = url::Parse(input.substr(0, nNewline));
    if (!base)
        return 0;
    CheckAddress(*base);
    if (const std::optional<url::Url> u = url::Parse(input.substr(nNewline + 1), &*base))
        CheckAddress(*u);
    return 0;
}
