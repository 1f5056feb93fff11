#pragma once
// The header of a WARC record: its version line and the named fields up to the empty line. Only
// the fields the reader uses are kept; names are matched in any case, as the format says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace warc {

struct RecordHeader
{
    std::string sType; // WARC-Type, as written
    std::string sUri; // WARC-Target-URI, without the angle brackets some writers put round it
    std::string sDate; // WARC-Date
    int64_t nContentLength = -1; // Content-Length: the bytes of the block after the header
};

// The bytes up to and including the empty line that ends a header, when s begins with one:
// "WARC/1." followed by a version and CRLF, the fields, then CRLF alone. 0 when s holds no end
// yet; npos when s does not begin as a record does.
size_t HeaderLength(std::string_view s);

// The fields of a header of HeaderLength bytes; nullopt when it has no valid Content-Length.
std::optional<RecordHeader> ParseHeader(std::string_view sHeader);

// True when s begins with the version line's first bytes ("WARC/1."), or with fewer bytes that
// could still become them.
bool MayBeginRecord(std::string_view s);

} // namespace warc
