#pragma once
// The body of an HTTP response as the page it carries: chunked transfer encoding undone, then the
// content encoding (gzip, deflate, br; "identity" or none leaves it), bounded by bytes. The
// decoders' libraries are loaded the first time a body needs them.

#include <cstdint>
#include <string>
#include <string_view>

namespace warc {

// The most a body may take once decoded: past it the record is refused.
inline constexpr int64_t kMaxBodyBytes = int64_t(64) << 20;

enum class BodyResult {
    Ok,
    TooLarge,
    Damaged,
    UnknownEncoding,
    Unavailable, // the library that decodes it could not be loaded
};

// The chunks of a chunked body joined into sOut (what it held goes). A body cut short gives what
// came before the cut, as a client shows it.
BodyResult Dechunk(std::string_view sBody, std::string& sOut);

// The body decoded by its content encoding into sOut (what it held goes; its memory is used
// again).
BodyResult DecodeContent(std::string_view sEncoding, std::string_view sBody, std::string& sOut);

// Why the library of a content encoding (zlib for gzip and deflate, the brotli decoder for br)
// could not be loaded, naming it: after DecodeContent gave Unavailable.
std::string DecoderUnavailable(std::string_view sEncoding);

} // namespace warc
