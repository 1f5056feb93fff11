#pragma once
// A web address parsed as browsers parse the links of a page: the parts of an absolute
// address, resolved against a base when the text is relative, each part in its normal form
// (scheme and domain in lower case, default port dropped, "." and ".." segments resolved,
// bytes that may not stand in a part percent-encoded), and written out again.
//
// Texts are bytes holding UTF-8. A text that is not valid UTF-8 is read as a browser reads a
// page decoded as UTF-8: each invalid piece stands for U+FFFD (url/Utf8Repair.h), which then
// comes out percent-encoded ("%EF%BF%BD") in every part but the host, where it makes the
// address invalid.
//
// Parsing costs time and memory linear in the input and the base.

#include "url/Host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace url {

// The parts as the parser leaves them. The path is kept written out: an opaque path (that of
// "mailto:x" or "data:...", a scheme that is not special and no "/" after the ":") as it
// stands, any other as "/" before each of its nPathSegments segments ("" for none).
struct UrlParts
{
    std::string sScheme; // lower case, without the ":"
    std::string sUsername;
    std::string sPassword;
    std::optional<Host> host;
    std::optional<uint16_t> port; // none: the scheme's default port or no port written
    std::string sPath;
    size_t nPathSegments = 0;
    bool bOpaquePath = false;
    std::optional<std::string> query; // without the "?"
    std::optional<std::string> fragment; // without the "#"
};

class Url
{
public:
    explicit Url(UrlParts parts) : mParts(std::move(parts)) { }

    const UrlParts& Parts() const { return mParts; }
    bool IsSpecial() const;
    bool HasOpaquePath() const { return mParts.bOpaquePath; }

    // The whole address: "https://user:pass@example.com:8080/a/b?q#f".
    std::string Href() const;
    // The origin, "https://example.com:8080", for http, https, ws, wss and ftp, and for a
    // "blob:" address whose path is an http or https address; "null" for every other.
    std::string Origin() const;
    // The parts as a script reads them from a link: "https:", "user", "pass",
    // "example.com:8080", "example.com", "8080", "/a/b", "?q" and "#f" (the last two "" when
    // the query or fragment is empty or absent).
    std::string Protocol() const;
    const std::string& Username() const { return mParts.sUsername; }
    const std::string& Password() const { return mParts.sPassword; }
    std::string Host() const;
    std::string Hostname() const;
    std::string Port() const;
    const std::string& Pathname() const { return mParts.sPath; }
    std::string Search() const;
    std::string Hash() const;

    // The same address without its fragment: what is fetched for it.
    Url WithoutFragment() const;

private:
    UrlParts mParts;
};

// The address that sInput (a link's text) stands for, resolved against base when given, or
// nothing when it is not a valid address. Surrounding C0 controls and spaces are dropped, and
// tabs and line breaks anywhere in the text. (In url/UrlParser.cpp.)
std::optional<Url> Parse(std::string_view sInput, const Url* base = nullptr);
// The same, with sWhy naming the library that was missing when the address is invalid only
// for want of it (ICU's, for a host that is not ASCII); sWhy is left empty when the text
// itself is no address.
std::optional<Url> Parse(std::string_view sInput, const Url* base, std::string& sWhy);

} // namespace url
