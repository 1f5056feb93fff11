#pragma once
// The segments of a path that is not opaque, kept written out in UrlParts::sPath as "/" before
// each one, and the segments that the parser treats apart: "." and ".." in their escaped
// spellings, and the drive letters of file addresses ("C:", "C|").

#include "url/Url.h"

#include <string_view>

namespace url {

// ".", or "%2e" in either case.
bool IsSingleDotSegment(std::string_view s);

// "..", ".%2e", "%2e." or "%2e%2e", in either case.
bool IsDoubleDotSegment(std::string_view s);

// An ASCII letter and ":" or "|".
bool IsWindowsDriveLetter(std::string_view s);

// An ASCII letter and ":".
bool IsNormalizedWindowsDriveLetter(std::string_view s);

// Whether s begins with a drive letter that stands alone: one followed by nothing or by "/",
// "\", "?" or "#".
bool StartsWithWindowsDriveLetter(std::string_view s);

void AppendPathSegment(UrlParts& url, std::string_view sSegment);

// The first segment; "" when there is none.
std::string_view FirstPathSegment(const UrlParts& url);

// Drops the last segment, unless the path of a file address is its drive letter alone.
// Constant time but for the length of the segment dropped.
void ShortenPath(UrlParts& url);

} // namespace url
