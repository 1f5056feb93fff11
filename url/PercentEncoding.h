#pragma once
// Percent-encoding of the parts of a web address: a byte of the chosen set is written as "%"
// and two upper-case hex digits, every other byte as it is. Every set holds the C0 controls and
// all bytes from 0x7F up, so a UTF-8 text comes out with each non-ASCII code point as the
// escapes of its UTF-8 bytes. The sets, each the one named first plus the bytes listed:
//
//   C0Control       the C0 controls (0x00-0x1F) and 0x7F-0xFF
//   Fragment        C0Control and space " < > `
//   Query           C0Control and space " # < >
//   SpecialQuery    Query and '                  (the query of a special scheme)
//   Path            Query and ? ^ ` { }
//   Userinfo        Path and / : ; = @ [ \ ] |
//   Component       Userinfo and $ % & + ,
//   FormUrlencoded  Component and ! ' ( ) ~      (form data; a space is written as "+")

#include <string>
#include <string_view>

namespace url {

enum class EncodeSet {
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo,
    Component,
    FormUrlencoded
};

// Whether the byte c is written percent-encoded under set.
bool InEncodeSet(unsigned char c, EncodeSet set);

// Appends the bytes of s to sOut, those in set percent-encoded. Under FormUrlencoded a space
// is written as "+".
void AppendPercentEncoded(std::string& sOut, std::string_view s, EncodeSet set);

// The same for one byte.
void AppendPercentEncoded(std::string& sOut, char c, EncodeSet set);

} // namespace url
