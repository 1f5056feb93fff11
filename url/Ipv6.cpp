/*
 * Converts between IPv6 text and eight 16-bit pieces. Parsing fills the pieces from the left in
 * one pass, remembers where "::" stood, and moves the pieces after it to the end once their number
 * is known. Serializing finds the zero run to shorten first, then writes the groups in order.
 */
#include "url/Ipv6.h"

#include "text/AsciiBytes.h"

#include <utility>

namespace url {

namespace {

bool IsDigit(int c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<Ipv6Address> ParseIpv6(std::string_view s)
{
    Ipv6Address address {};
    size_t nPiece = 0;
    std::optional<size_t> compress; // the piece that "::" stands before
    size_t p = 0;
    // Gives -1 past the end, so looking ahead needs no bounds check; the unsigned cast keeps a
    // 0xFF byte from looking like the end.
    auto at = [&s](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : -1; };

    if (at(p) == ':') {
        if (at(p + 1) != ':')
            return std::nullopt;
        p += 2;
        // "::" uses up one piece, left zero, so it stands for at least one group.
        compress = ++nPiece;
    }
    while (at(p) != -1) {
        if (nPiece == 8)
            return std::nullopt;
        if (at(p) == ':') {
            if (compress)
                return std::nullopt;
            ++p;
            compress = ++nPiece;
            continue;
        }
        unsigned value = 0;
        size_t nLength = 0;
        while (nLength < 4 && text::HexDigitValue(at(p)) >= 0) {
            value = value * 0x10 + text::HexDigitValue(at(p));
            ++p;
            ++nLength;
        }
        if (at(p) == '.') {
            // The rest is a dotted IPv4 address filling the last two pieces.
            if (nLength == 0)
                return std::nullopt;
            // Go back over the digits just read as hexadecimal; they are read again as decimal.
            p -= nLength;
            if (nPiece > 6)
                return std::nullopt;
            int nNumbersSeen = 0;
            while (at(p) != -1) {
                if (nNumbersSeen > 0) {
                    if (at(p) == '.' && nNumbersSeen < 4)
                        ++p;
                    else
                        return std::nullopt;
                }
                if (!IsDigit(at(p)))
                    return std::nullopt;
                int nIpv4Piece = -1;
                while (IsDigit(at(p))) {
                    const int nDigit = at(p) - '0';
                    if (nIpv4Piece == -1)
                        nIpv4Piece = nDigit;
                    else if (nIpv4Piece == 0)
                        return std::nullopt; // a leading zero
                    else
                        nIpv4Piece = nIpv4Piece * 10 + nDigit;
                    if (nIpv4Piece > 255)
                        return std::nullopt;
                    ++p;
                }
                // Two numbers share a piece, high byte first: "1.2" gives 1 * 0x100 + 2 = 0x0102.
                address[nPiece] = static_cast<uint16_t>(address[nPiece] * 0x100 + nIpv4Piece);
                ++nNumbersSeen;
                if (nNumbersSeen == 2 || nNumbersSeen == 4)
                    ++nPiece;
            }
            if (nNumbersSeen != 4)
                return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            // A single colon may not end the address; of "::" the second colon is left for the
            // next round.
            ++p;
            if (at(p) == -1)
                return std::nullopt;
        } else if (at(p) != -1) {
            return std::nullopt;
        }
        address[nPiece++] = static_cast<uint16_t>(value);
    }
    if (compress) {
        // Move the pieces after "::" to the end; the zeros between them are the run it stands for.
        size_t nSwaps = nPiece - *compress;
        // Swapping from the back: "1::2" has compress 2 and nPiece 3, so one swap takes the 2 from
        // piece 2 to piece 7.
        nPiece = 7;
        while (nPiece != 0 && nSwaps > 0) {
            std::swap(address[nPiece], address[*compress + nSwaps - 1]);
            --nPiece;
            --nSwaps;
        }
    } else if (nPiece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string SerializeIpv6(const Ipv6Address& address)
{
    // The first longest run of zero pieces, if it is longer than one.
    int nCompress = -1;
    int nBestLength = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int nEnd = i;
        while (nEnd < 8 && address[nEnd] == 0)
            ++nEnd;
        // Strictly greater, so the first of equally long runs wins and a lone zero is not
        // shortened.
        if (nEnd - i > nBestLength) {
            nBestLength = nEnd - i;
            nCompress = i;
        }
        i = nEnd;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 8; ++i) {
        if (i == nCompress) {
            // Past the start, the group before has already written one of the two colons.
            s += i == 0 ? "::" : ":";
            i += nBestLength - 1;
            continue;
        }
        bool bDigitWritten = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const int d = (address[i] >> shift) & 0xF;
            // Leading zeros are skipped, but the last digit is always written, so a zero group
            // gives "0".
            if (d || bDigitWritten || shift == 0) {
                s += kHex[d];
                bDigitWritten = true;
            }
        }
        if (i != 7)
            s += ':';
    }
    return s;
}

} // namespace url
