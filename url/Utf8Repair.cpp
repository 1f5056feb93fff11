#include "url/Utf8Repair.h"

#include "text/Utf8.h"

namespace url {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid sequence that starts at s[i], or 0 when the bytes from i on are an
// invalid piece; then nInvalid is the length of that piece (at least 1). The second byte's
// allowed range depends on the first: that excludes overlong forms (E0, F0), surrogates (ED)
// and code points past U+10FFFF (F4). A byte outside the allowed range ends the piece before
// it and is read again as the start of what follows.
size_t ValidSequenceAt(std::string_view s, size_t i, size_t& nInvalid)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t nMore = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        nMore = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nMore = 2;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        nMore = 3;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        nInvalid = 1;
        return 0;
    }
    for (size_t k = 1; k <= nMore; ++k) {
        if (i + k >= s.size()) {
            nInvalid = k;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lo || b > hi) {
            nInvalid = k;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    return nMore + 1;
}

} // namespace

std::string WithInvalidUtf8Replaced(std::string_view s)
{
    if (IsValidUtf8(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + s.size() / 2);
    for (size_t i = 0; i < s.size();) {
        size_t nInvalid = 0;
        const size_t nValid = ValidSequenceAt(s, i, nInvalid);
        if (nValid) {
            out.append(s.substr(i, nValid));
            i += nValid;
        } else {
            out.append(kReplacement);
            i += nInvalid;
        }
    }
    return out;
}

std::string WithInvalidUtf8Escaped(std::string_view s)
{
    if (IsValidUtf8(s))
        return std::string(s);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    for (size_t i = 0; i < s.size();) {
        size_t nInvalid = 0;
        const size_t nValid = ValidSequenceAt(s, i, nInvalid);
        if (nValid) {
            out.append(s.substr(i, nValid));
            i += nValid;
            continue;
        }
        for (size_t k = 0; k < nInvalid; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
        i += nInvalid;
    }
    return out;
}

} // namespace url
