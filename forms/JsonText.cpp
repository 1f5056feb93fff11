#include "forms/JsonText.h"

#include "text/Utf8.h"

#include <array>

namespace {

constexpr std::string_view kLatin1Open = "{\"latin1\":\"";
constexpr std::string_view kLatin1Close = "\"}";

// What a byte below 0x80 takes inside a JSON string.
constexpr std::array<uint8_t, 128> EscapedWidths()
{
    std::array<uint8_t, 128> widths {};
    for (int c = 0; c < 128; ++c)
        widths[c] = c < 0x20 ? 6 : 1;
    for (int c : { '\b', '\f', '\n', '\r', '\t', '"', '\\' })
        widths[c] = 2;
    return widths;
}
constexpr std::array<uint8_t, 128> kEscapedWidth = EscapedWidths();

// Escapes the bytes of a valid UTF-8 text; bytes of 0x80 and above pass as they are.
void WriteEscaped(std::string_view s, SinkWriter& out)
{
    size_t nPlain = 0; // the start of the bytes not yet written, which need no escape
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80 || kEscapedWidth[b] == 1)
            continue;
        out.Append(s.substr(nPlain, i - nPlain));
        nPlain = i + 1;
        out.Append('\\');
        switch (b) {
        case '\b':
            out.Append('b');
            break;
        case '\f':
            out.Append('f');
            break;
        case '\n':
            out.Append('n');
            break;
        case '\r':
            out.Append('r');
            break;
        case '\t':
            out.Append('t');
            break;
        case '"':
        case '\\':
            out.Append(static_cast<char>(b));
            break;
        default: {
            constexpr std::string_view kHex = "0123456789abcdef";
            const char hex[5] = { 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF] };
            out.Append(std::string_view(hex, 5));
        }
        }
    }
    out.Append(s.substr(nPlain));
}

int64_t EscapedBytes(std::string_view s)
{
    int64_t n = 0;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        n += b >= 0x80 ? 1 : kEscapedWidth[b];
    }
    return n;
}

// Each byte as the character of its value: below 0x80 as it is (escaped), above in two bytes of
// UTF-8.
void WriteLatin1(std::string_view s, SinkWriter& out)
{
    char piece[512];
    size_t nPiece = 0;
    auto flush = [&] {
        out.Append(std::string_view(piece, nPiece));
        nPiece = 0;
    };
    size_t nAscii = 0; // the start of a run of bytes below 0x80
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80)
            continue;
        if (i > nAscii) {
            flush();
            WriteEscaped(s.substr(nAscii, i - nAscii), out);
        }
        nAscii = i + 1;
        if (i == s.size())
            break;
        if (nPiece + 2 > sizeof piece)
            flush();
        const auto b = static_cast<unsigned char>(s[i]);
        piece[nPiece++] = static_cast<char>(0xC0 | (b >> 6));
        piece[nPiece++] = static_cast<char>(0x80 | (b & 0x3F));
    }
    flush();
}

} // namespace

void WriteJsonText(std::string_view sText, SinkWriter& out)
{
    if (IsValidUtf8(sText)) {
        out.Append('"');
        WriteEscaped(sText, out);
        out.Append('"');
        return;
    }
    out.Append(kLatin1Open);
    WriteLatin1(sText, out);
    out.Append(kLatin1Close);
}

int64_t JsonTextBytes(std::string_view sText)
{
    if (IsValidUtf8(sText))
        return 2 + EscapedBytes(sText);
    int64_t n = static_cast<int64_t>(kLatin1Open.size() + kLatin1Close.size());
    for (const char c : sText) {
        const auto b = static_cast<unsigned char>(c);
        n += b >= 0x80 ? 2 : kEscapedWidth[b];
    }
    return n;
}
