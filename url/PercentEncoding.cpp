#include "url/PercentEncoding.h"

#include <array>
#include <cstdint>

namespace url {

namespace {

// One bit per set for each byte; a set's bit is on for the bytes it holds.
constexpr uint8_t Bit(EncodeSet set)
{
    return static_cast<uint8_t>(1u << static_cast<unsigned>(set));
}

constexpr std::array<uint8_t, 256> MakeTable()
{
    std::array<uint8_t, 256> table {};
    auto add = [&table](std::string_view sBytes, uint8_t bits) {
        for (char c : sBytes)
            table[static_cast<unsigned char>(c)] |= bits;
    };
    const uint8_t all = 0xFF;
    for (int c = 0; c < 0x20; ++c)
        table[c] = all;
    for (int c = 0x7F; c < 0x100; ++c)
        table[c] = all;
    const uint8_t fromQuery = Bit(EncodeSet::Query) | Bit(EncodeSet::SpecialQuery)
        | Bit(EncodeSet::Path) | Bit(EncodeSet::Userinfo) | Bit(EncodeSet::Component)
        | Bit(EncodeSet::FormUrlencoded);
    const uint8_t fromSpecialQuery = fromQuery & ~Bit(EncodeSet::Query);
    const uint8_t fromPath = fromSpecialQuery & ~Bit(EncodeSet::SpecialQuery);
    const uint8_t fromUserinfo = fromPath & ~Bit(EncodeSet::Path);
    const uint8_t fromComponent = fromUserinfo & ~Bit(EncodeSet::Userinfo);
    const uint8_t formOnly = Bit(EncodeSet::FormUrlencoded);
    add(" \"<>`", Bit(EncodeSet::Fragment));
    add(" \"#<>", fromQuery);
    // The apostrophe is in SpecialQuery and (below) FormUrlencoded only, not in the sets between.
    add("'", Bit(EncodeSet::SpecialQuery));
    add("?^`{}", fromPath);
    add("/:;=@[\\]|", fromUserinfo);
    add("$%&+,", fromComponent);
    add("!'()~", formOnly);
    return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

bool InEncodeSet(unsigned char c, EncodeSet set)
{
    return (kTable[c] & Bit(set)) != 0;
}

void AppendPercentEncoded(std::string& sOut, char c, EncodeSet set)
{
    const auto b = static_cast<unsigned char>(c);
    if (set == EncodeSet::FormUrlencoded && c == ' ') {
        sOut += '+';
    } else if (kTable[b] & Bit(set)) {
        sOut += '%';
        sOut += kHex[b >> 4];
        sOut += kHex[b & 0xF];
    } else {
        sOut += c;
    }
}

void AppendPercentEncoded(std::string& sOut, std::string_view s, EncodeSet set)
{
    const uint8_t bit = Bit(set);
    size_t nPlain = 0; // start of the run of bytes copied as they are
    for (size_t i = 0; i < s.size(); ++i) {
        if (!(kTable[static_cast<unsigned char>(s[i])] & bit))
            continue;
        sOut.append(s.substr(nPlain, i - nPlain));
        AppendPercentEncoded(sOut, s[i], set);
        nPlain = i + 1;
    }
    sOut.append(s.substr(nPlain));
}

} // namespace url
