#pragma once
// Asks web servers about URLs, many at once over few connections: a HEAD or GET request per
// call of Start, answered later by Wait. Redirects are not followed here; an answer names where
// a redirect points, and the caller decides. The network library is loaded by OpenHttpProbe
// and not before, so that a run that asks nothing never loads it, resolves no name and opens no
// connection.
//
// A server is the address and port that a host name resolves to: each name is resolved once,
// and names that share an address are one server. Requests to one server run at most
// nHostConnections at once, and the connections open to it (kept open between requests, each
// for the name it was opened for) are held to the same number; requests beyond that wait inside
// the probe, within their time. When a proxy is set in the environment, the names are left to
// the proxy and each name counts as a server of its own. Only http and https are spoken, also
// where a URL or a redirect names another scheme.

#include "platform/Status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpSettings
{
    unsigned nHostConnections = 2; // per server
    unsigned nTotalConnections = 64;
    unsigned nRequestsPerSecond = 0; // started per server and second; 0 for no limit
    std::string sUserAgent;
    // Sent with every request, each "Name: value". Authorization and Cookie are sent only with
    // requests whose bOwnOrigin is true, as the credentials of a URL are.
    std::vector<std::string> headers;
    // Sent only to the hosts whose name matches the pattern (a shell pattern, any case), under
    // the same rule for Authorization and Cookie: each the pattern and "Name: value".
    std::vector<std::pair<std::string, std::string>> hostHeaders;
    std::string sCaFile; // certificates to trust instead of the system's; empty for those
    bool bInsecure = false; // certificates and names of TLS servers are not verified
    size_t nMaxBody = size_t(8) << 20; // a GET's body is kept up to this many bytes
    size_t nMaxBodies = size_t(64) << 20; // and all bodies being received up to this many
    size_t nMaxHeaderBytes = size_t(256) << 10; // the header lines of one answer
};

enum class HttpMethod { Head, Get };

struct HttpRequest
{
    uint64_t nTag = 0; // given back with the answer
    std::string sUrl;
    HttpMethod method = HttpMethod::Head;
    bool bKeepBody = false; // GET: keep the body; otherwise it ends as soon as the status is known
    size_t nMaxBody = 0; // with bKeepBody: keep at most this many bytes of it; 0 for nMaxBody's
    // From Start to the last byte, the wait for the name and for a free connection included.
    int64_t nTimeoutMs = 20000;
    // The request goes to the origin (scheme, host, port) of the URL as its page wrote it: only
    // then are the user name and password of the URL, and the Authorization and Cookie headers
    // of HttpSettings::headers, sent.
    bool bOwnOrigin = true;
};

// Why there is no HTTP answer.
enum class HttpFailure {
    None, // an answer came
    BadUrl, // the URL cannot be asked for (malformed, or not http or https)
    Resolve, // the host name was not found
    Connect, // no connection to the host
    Refused, // the host refused the connection
    Tls, // the TLS handshake or the certificate failed (tlsCause)
    Timeout, // no complete answer within the time allowed
    Reset, // the connection broke, or closed without an answer
    HeadersTooLarge, // the header lines passed nMaxHeaderBytes, or one was too long to read
    BodyCut, // the connection closed before the whole body came
    Other,
};

// What failed in TLS, where the library tells.
enum class TlsCause {
    Unknown,
    Handshake, // no agreement on the protocol or the ciphers
    Untrusted, // the certificate's issuer is not trusted, or it is self-signed
    Expired,
    NotYetValid,
    NameMismatch, // the certificate is for another name
};

struct HttpAnswer
{
    uint64_t nTag = 0; // as given to Start
    HttpFailure failure = HttpFailure::None;
    // The library's code of a failure; below zero the resolver's (getaddrinfo's), for Resolve;
    // zero for a limit of the probe's own (nTimeoutMs, nMaxHeaderBytes).
    int nCode = 0;
    std::string sDetail; // the library's words for a failure
    TlsCause tlsCause = TlsCause::Unknown;
    int nStatus = 0; // the final status of this one request
    std::string sRedirect; // for a redirect with a Location: the absolute URL it names
    std::string sContentType; // the media type, lower case, without parameters
    std::optional<int64_t> retryAfterSeconds; // from a Retry-After header (seconds or a date)
    std::string sBody; // GET with bKeepBody: the body, at most nMaxBody bytes of it
    // The body was longer than nMaxBody (the request's or the settings'), or than what was left of
    // nMaxBodies while others came in at the same time; the transfer was ended there.
    bool bBodyCut = false;
};

// The parts of a URL that the caller needs to schedule and compare requests.
struct HttpUrl
{
    std::string sUrl; // normalised (scheme and host in lower case), without its fragment
    std::string sHost; // host name or address, lower case
    std::string sOrigin; // scheme://host:port, the port always written
};

class HttpProbe
{
public:
    virtual ~HttpProbe() = default;

    // Starts the request.
    virtual void Start(const HttpRequest& request) = 0;

    // Runs the transfers until at least one has ended or nWaitMs have passed, and appends the
    // answers of those that ended.
    virtual void Wait(int nWaitMs, std::vector<HttpAnswer>& done) = 0;

    // Parses an absolute http or https URL as requests will; false with sError when the
    // library refuses it.
    virtual bool ParseUrl(const std::string& sUrl, HttpUrl& url, std::string& sError) = 0;
};

// Loads the network library and makes a probe; an error when the library is not installed.
Status OpenHttpProbe(const HttpSettings& settings, std::unique_ptr<HttpProbe>& probe);

} // namespace platform
