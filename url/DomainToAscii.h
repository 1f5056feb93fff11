#pragma once
// A host name in Unicode turned into the ASCII form that goes on the wire: the mapping,
// normalisation and checks of Unicode IDNA Compatibility Processing (UTS #46) in its
// nontransitional form ("ß" stays "ß", encoded as "xn--zca"), with the right-to-left and
// joiner rules checked, without the hyphen rules of DNS labels, without the ASCII limits of
// STD3 (the host parser rejects what a host may not hold itself) and without the DNS length
// limits. Each label that is not ASCII comes out in Punycode with "xn--" before it.
//
// A name made of ASCII only is just lowered in case: as browsers do, its "xn--" labels are
// taken as they are, not decoded and checked.
//
// The processing is ICU's (uidna_openUTS46), with the mapping data of the Unicode version of
// the system's ICU, whose library is loaded the first time a name is not ASCII
// (platform/IdnaLibrary.h); without it, no such name converts. Two bounds come from it: a label of
// more than 1000 code points that needs Punycode is refused, and a name longer than a few kilobytes
// is converted in pieces of whole labels (ICU's time would grow with the square of the labels), the
// right-to-left rules still applied across the whole name. Time and memory are linear in the name.

#include <optional>
#include <string>
#include <string_view>

namespace url {

// The ASCII form of sDomain (valid UTF-8), or nothing when the name breaks a rule: a code point
// that a host name may not hold, a "xn--" label beside Unicode ones that does not decode to a
// valid label, a joiner out of place, or a mix of directions that the right-to-left rules
// forbid. When ICU's library cannot be loaded, a name that is not ASCII gives nothing, and
// *pWhy (when given) says which library is missing.
std::optional<std::string> DomainToAscii(std::string_view sDomain, std::string* pWhy = nullptr);

} // namespace url
