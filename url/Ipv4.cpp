#include "url/Ipv4.h"

#include "text/AsciiBytes.h"

#include <array>

namespace url {

namespace {

// Past this a number is too large for any part; larger values are kept at it, so that a
// thousand digits cannot overflow.
constexpr uint64_t kTooLarge = uint64_t(1) << 33;

// One part as a number, or nothing when it is empty or holds a byte that is not a digit of its
// base.
std::optional<uint64_t> ParseIpv4Number(std::string_view s)
{
    if (s.empty())
        return std::nullopt;
    int nBase = 10;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        nBase = 16;
    } else if (s.size() >= 2 && s[0] == '0') {
        s.remove_prefix(1);
        nBase = 8;
    }
    uint64_t n = 0;
    for (char c : s) {
        const int d = text::HexDigitValue(c);
        if (d < 0 || d >= nBase)
            return std::nullopt;
        n = n * nBase + d;
        if (n > kTooLarge)
            n = kTooLarge;
    }
    return n;
}

// The host without its one trailing dot, unless the dot is all there is.
std::string_view WithoutTrailingDot(std::string_view s)
{
    if (s.size() > 1 && s.back() == '.')
        s.remove_suffix(1);
    return s;
}

} // namespace

bool EndsInNumber(std::string_view sHost)
{
    const std::string_view s = WithoutTrailingDot(sHost);
    if (s == ".")
        return false;
    const size_t nDot = s.rfind('.');
    const std::string_view sLast = nDot == std::string_view::npos ? s : s.substr(nDot + 1);
    if (sLast.empty())
        return false;
    bool bDigits = true;
    for (char c : sLast)
        bDigits = bDigits && c >= '0' && c <= '9';
    return bDigits || ParseIpv4Number(sLast).has_value();
}

std::optional<uint32_t> ParseIpv4(std::string_view sHost)
{
    std::string_view s = WithoutTrailingDot(sHost);
    std::array<uint64_t, 4> numbers {};
    size_t nParts = 0;
    for (;;) {
        const size_t nDot = s.find('.');
        if (nParts == numbers.size())
            return std::nullopt;
        const std::optional<uint64_t> n = ParseIpv4Number(s.substr(0, nDot));
        if (!n)
            return std::nullopt;
        numbers[nParts++] = *n;
        if (nDot == std::string_view::npos)
            break;
        s.remove_prefix(nDot + 1);
    }
    for (size_t i = 0; i + 1 < nParts; ++i)
        if (numbers[i] > 255)
            return std::nullopt;
    const uint64_t nLast = numbers[nParts - 1];
    if (nLast >= (uint64_t(1) << (8 * (5 - nParts))))
        return std::nullopt;
    uint64_t nAddress = nLast;
    for (size_t i = 0; i + 1 < nParts; ++i)
        nAddress += numbers[i] << (8 * (3 - i));
    return static_cast<uint32_t>(nAddress);
}

std::string SerializeIpv4(uint32_t nAddress)
{
    std::string s;
    for (int i = 3; i >= 0; --i) {
        s += std::to_string((nAddress >> (8 * i)) & 0xFF);
        if (i)
            s += '.';
    }
    return s;
}

} // namespace url
