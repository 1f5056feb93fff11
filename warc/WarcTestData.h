#pragma once
// Records and gzip members made in the tests of the WARC reader.

#include <zlib.h>

#include <string>
#include <string_view>

namespace warc_test {

// A record of the type with its target and block, as writers lay it out.
inline std::string Record(std::string_view sType, std::string_view sUri, std::string_view sBlock)
{
    std::string s = "WARC/1.0\r\nWARC-Type: " + std::string(sType) + "\r\nWARC-Target-URI: "
        + std::string(sUri) + "\r\nWARC-Date: 2024-01-02T03:04:05Z\r\nContent-Length: "
        + std::to_string(sBlock.size()) + "\r\n\r\n";
    s += sBlock;
    s += "\r\n\r\n";
    return s;
}

// The bytes as one gzip member (zlib's windowBits 31: the gzip wrapper).
inline std::string Gzip(std::string_view sBytes)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    std::string sOut(deflateBound(&z, sBytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sBytes.data()));
    z.avail_in = static_cast<uInt>(sBytes.size());
    z.next_out = reinterpret_cast<Bytef*>(sOut.data());
    z.avail_out = static_cast<uInt>(sOut.size());
    deflate(&z, Z_FINISH);
    sOut.resize(z.total_out);
    deflateEnd(&z);
    return sOut;
}

// The bytes as raw deflate data or zlib data.
inline std::string Deflate(std::string_view sBytes, int nWindowBits)
{
    z_stream z {};
    deflateInit2(&z, 6, Z_DEFLATED, nWindowBits, 8, Z_DEFAULT_STRATEGY);
    std::string sOut(deflateBound(&z, sBytes.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sBytes.data()));
    z.avail_in = static_cast<uInt>(sBytes.size());
    z.next_out = reinterpret_cast<Bytef*>(sOut.data());
    z.avail_out = static_cast<uInt>(sOut.size());
    deflate(&z, Z_FINISH);
    sOut.resize(z.total_out);
    deflateEnd(&z);
    return sOut;
}

inline std::string HtmlResponse(std::string_view sBody, std::string_view sExtraFields = "")
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
        + std::string(sExtraFields) + "\r\n" + std::string(sBody);
}

} // namespace warc_test
