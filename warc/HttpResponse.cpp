/*
 * Takes an HTTP response apart without copying its body. The end of the header is found first and
 * splits the block into head and body; the status code is then read from the first line, and the
 * remaining lines are walked for the three fields the result keeps. A block that fails at the
 * prefix, the header's end or the status code gives nullopt, while an odd header line is only
 * passed over.
 */
#include "warc/HttpResponse.h"

#include <charconv>

namespace warc {

namespace {

// Changes only the ASCII letters, so the result does not depend on the locale and bytes above 0x7f
// stay as they are.
std::string Lower(std::string_view s)
{
    std::string sLower(s);
    for (char& c : sLower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return sLower;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<HttpResponse> ParseResponse(std::string_view sBlock)
{
    if (sBlock.substr(0, 5) != "HTTP/")
        return std::nullopt;
    // Lines end in CRLF, or in LF alone as some servers send.
    size_t nEnd = sBlock.find("\r\n\r\n");
    size_t nSkip = 4;
    const size_t nLfEnd = sBlock.find("\n\n");
    // The earlier of the two ends counts, as the other may stand in the body: a text body with an
    // empty line must not move the end of a CRLF header.
    if (nLfEnd != std::string_view::npos && (nEnd == std::string_view::npos || nLfEnd < nEnd)) {
        nEnd = nLfEnd;
        nSkip = 2;
    }
    if (nEnd == std::string_view::npos)
        return std::nullopt;
    HttpResponse response;
    response.body = sBlock.substr(nEnd + nSkip);
    // The one byte more is the CR or LF that ends the last line; Trim or the line search takes it
    // off.
    std::string_view sHead = sBlock.substr(0, nEnd + 1);
    size_t nLine = sHead.find('\n');
    const std::string_view sStatus = sHead.substr(0, nLine);
    const size_t nSpace = sStatus.find(' ');
    if (nSpace == std::string_view::npos)
        return std::nullopt;
    const std::string_view sCode = sStatus.substr(nSpace + 1, 3);
    const auto [p, ec]
        = std::from_chars(sCode.data(), sCode.data() + sCode.size(), response.nStatus);
    // All of the up to three characters must be digits of the number: "20x" stops at the x, and an
    // empty code is an error.
    if (ec != std::errc() || p != sCode.data() + sCode.size())
        return std::nullopt;
    sHead.remove_prefix(nLine == std::string_view::npos ? sHead.size() : nLine + 1);
    // A field sent twice overwrites the earlier value, so the last one counts.
    while (!sHead.empty()) {
        nLine = sHead.find('\n');
        const std::string_view sLine = sHead.substr(0, nLine);
        sHead.remove_prefix(nLine == std::string_view::npos ? sHead.size() : nLine + 1);
        const size_t nColon = sLine.find(':');
        if (nColon == std::string_view::npos)
            continue;
        const std::string sName = Lower(Trim(sLine.substr(0, nColon)));
        const std::string_view sValue = Trim(sLine.substr(nColon + 1));
        if (sName == "content-type") {
            const std::string_view sType = Trim(sValue.substr(0, sValue.find(';')));
            response.sContentType = Lower(sType);
        } else if (sName == "transfer-encoding") {
            // Without a comma, rfind gives npos, and adding 1 wraps to 0: the whole value is
            // taken. "gzip, chunked" gives "chunked".
            const std::string sLast = Lower(Trim(sValue.substr(sValue.rfind(',') + 1)));
            response.bChunked = sLast == "chunked";
        } else if (sName == "content-encoding") {
            response.sContentEncoding = Lower(sValue);
        }
    }
    return response;
}

} // namespace warc
