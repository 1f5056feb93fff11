#pragma once
// The HTTP response a WARC response record holds: its status line, the header fields the page
// needs, and its body as sent (still chunked or encoded; see ResponseBody.h).

#include <optional>
#include <string>
#include <string_view>

namespace warc {

struct HttpResponse
{
    int nStatus = 0; // the status code
    std::string sContentType; // its media type alone, in lower case, without parameters
    bool bChunked = false; // Transfer-Encoding ends in chunked
    std::string sContentEncoding; // in lower case, as sent ("gzip", "deflate", "br"...)
    std::string_view body; // the bytes after the header; points into the block parsed
};

// The response in the block of a response record; nullopt when it does not begin with an HTTP
// status line or its header does not end.
std::optional<HttpResponse> ParseResponse(std::string_view sBlock);

} // namespace warc
