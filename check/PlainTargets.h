#pragma once
// Targets that resolve without the URL parser, to what it would give for them: a plain
// relative path, and an absolute http or https URL already written as the parser writes it.
// Most references of a site are one of them; each test is conservative, so that a "no" only
// means the parser is asked. The site check's resolution (ReferenceResolution.h) takes them
// first; check_test and fuzz_resolution hold them against the parser.

#include <cstddef>
#include <string_view>

// The length of the path of a plain target, up to its "?" or "#": no scheme, no host, only
// letters, digits and "-._~!$&'()*+,;=@/" (no "%", "\" or other byte the parser would
// change), nothing to clean in the whole target; npos when it is not plain.
size_t PlainPathLength(std::string_view s);

// Whether a relative path has a segment "." or "..".
bool HasDotSegment(std::string_view sPath);

// Whether the absolute http or https URL s is already in the form the parser writes it (see
// url/Url.h), its fragment aside: a lower-case scheme, a host of lower-case ASCII labels
// ending in one that begins with a letter, or an IPv4 address in dotted decimal, holding no
// "xn--"; a port only when it is not the scheme's own; a path of bytes kept as they are
// without dot segments, a query likewise; nothing to clean.
bool IsSerializedHttpUrl(std::string_view s);
