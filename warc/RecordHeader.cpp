/*
 * Finds where a WARC header ends and reads from it the four fields that are kept. HeaderLength
 * comes first: it turns away bytes that cannot start a record, through MayBeginRecord, and
 * measures the rest. ParseHeader then expects a view of exactly that length. Nothing is remembered
 * between calls, so a caller whose buffer has grown asks again from the record's start.
 */
#include "warc/RecordHeader.h"

#include <charconv>

namespace warc {

namespace {

constexpr std::string_view kVersion = "WARC/1.";

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool MayBeginRecord(std::string_view s)
{
    // Only the bytes both sides have are compared: "WAR" passes, "WAX" fails, and an empty view
    // passes too.
    const size_t n = std::min(s.size(), kVersion.size());
    return s.substr(0, n) == kVersion.substr(0, n);
}

size_t HeaderLength(std::string_view s)
{
    if (!MayBeginRecord(s))
        return std::string_view::npos;
    const size_t nEnd = s.find("\r\n\r\n");
    return nEnd == std::string_view::npos ? 0 : nEnd + 4;
}

std::optional<RecordHeader> ParseHeader(std::string_view sHeader)
{
    RecordHeader header;
    size_t nLine = sHeader.find("\r\n");
    if (nLine == std::string_view::npos)
        return std::nullopt;
    sHeader.remove_prefix(nLine + 2);
    while (!sHeader.empty()) {
        nLine = sHeader.find("\r\n");
        if (nLine == std::string_view::npos)
            break;
        const std::string_view sLine = sHeader.substr(0, nLine);
        sHeader.remove_prefix(nLine + 2);
        // The first colon splits the line, so those inside a URI or a time stay in the value.
        const size_t nColon = sLine.find(':');
        // The empty line that closes the header also leaves here, after which nothing remains to
        // read.
        if (nColon == std::string_view::npos)
            continue;
        const std::string_view sName = TrimSpaces(sLine.substr(0, nColon));
        const std::string_view sValue = TrimSpaces(sLine.substr(nColon + 1));
        if (SameName(sName, "WARC-Type")) {
            header.sType = sValue;
        } else if (SameName(sName, "WARC-Target-URI")) {
            std::string_view sUri = sValue;
            if (sUri.size() >= 2 && sUri.front() == '<' && sUri.back() == '>')
                sUri = sUri.substr(1, sUri.size() - 2);
            header.sUri = sUri;
        } else if (SameName(sName, "WARC-Date")) {
            header.sDate = sValue;
        } else if (SameName(sName, "Content-Length")) {
            int64_t n = -1;
            const auto [p, ec] = std::from_chars(sValue.data(), sValue.data() + sValue.size(), n);
            // The whole value must be a number: "12x" stops short of the end, "-5" is negative,
            // and an empty or overflowing value sets ec.
            if (ec != std::errc() || p != sValue.data() + sValue.size() || n < 0)
                return std::nullopt;
            header.nContentLength = n;
        }
    }
    // Still -1 when no Content-Length line was met.
    if (header.nContentLength < 0)
        return std::nullopt;
    return header;
}

} // namespace warc
