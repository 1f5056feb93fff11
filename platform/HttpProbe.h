#pragma once
// Asks web servers about URLs, many at once over few connections: a HEAD or GET request per
// call of Start, answered later by Wait. Redirects are not followed here; an answer names where
// a redirect points, and the caller decides. The network library is loaded by OpenHttpProbe
// and not before, so that a run that asks nothing never loads it, resolves no name and opens no
// connection.
//
// Requests to one host share its connections (kept open between requests), at most
// nHostConnections of them at once, and at most nTotalConnections in all; more requests than
// that wait inside the probe for a free connection. Only http and https are spoken, also where
// a URL or a redirect names another scheme.

#include "platform/Status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HttpSettings
{
    unsigned nHostConnections = 2;
    unsigned nTotalConnections = 64;
    int64_t nTimeoutMs = 20000; // per request, from its start to its last byte
    std::string sUserAgent;
    std::string sCaFile; // certificates to trust instead of the system's; empty for those
    size_t nMaxBody = size_t(8) << 20; // a GET's body is kept up to this many bytes
    size_t nMaxBodies = size_t(64) << 20; // and all bodies being received up to this many
};

enum class HttpMethod { Head, Get };

// Why there is no HTTP answer.
enum class HttpFailure {
    None, // an answer came
    BadUrl, // the URL cannot be asked for (malformed, or not http or https)
    Resolve, // the host name was not found
    Connect, // no connection to the host
    Tls, // the TLS handshake or the certificate failed
    Timeout, // no complete answer within the time allowed
    Reset, // the connection broke, or closed without an answer
    Other,
};

struct HttpAnswer
{
    uint64_t nTag = 0; // as given to Start
    HttpFailure failure = HttpFailure::None;
    std::string sDetail; // the library's words for a failure
    int nStatus = 0; // the final status of this one request
    std::string sRedirect; // for a redirect with a Location: the absolute URL it names
    std::string sContentType; // the media type, lower case, without parameters
    std::optional<int64_t> retryAfterSeconds; // from a Retry-After header (seconds or a date)
    std::string sBody; // GET with bKeepBody: the body, at most nMaxBody bytes of it
    // The body was longer than nMaxBody, or than what was left of nMaxBodies while others came
    // in at the same time; the transfer was ended there.
    bool bBodyCut = false;
};

// The parts of a URL that the caller needs to schedule and compare requests.
struct HttpUrl
{
    std::string sUrl; // normalised (scheme and host in lower case), without its fragment
    std::string sHost; // host name or address, lower case
};

class HttpProbe
{
public:
    virtual ~HttpProbe() = default;

    // Starts the request. A GET without bKeepBody ends as soon as the status is known.
    virtual void Start(uint64_t nTag, const std::string& sUrl, HttpMethod method, bool bKeepBody)
        = 0;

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
