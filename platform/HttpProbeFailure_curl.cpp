/*
 * Sorts libcurl's codes into the probe's few kinds of failure, with two functions that keep no
 * state. FailureOf names the kind of failure, and TlsCauseOf looks further into the result of the
 * certificate's verification. Both have a default, so a code that is not listed gives Other or
 * Unknown.
 */
#include "platform/HttpProbeFailure.h"

#include <cerrno>

namespace platform {

HttpFailure FailureOf(CURLcode code, long nOsErrno)
{
    switch (code) {
    case CURLE_OK:
        return HttpFailure::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpFailure::BadUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpFailure::Resolve;
    case CURLE_COULDNT_CONNECT:
        // libcurl has one code for connections that fail; the system's error tells a refusal
        // apart, so with nOsErrno zero the answer is Connect.
        return nOsErrno == ECONNREFUSED ? HttpFailure::Refused : HttpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
        return HttpFailure::Tls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return HttpFailure::Reset;
    case CURLE_PARTIAL_FILE:
        return HttpFailure::BodyCut;
    case CURLE_OUT_OF_MEMORY:
        // What the library says of a header line longer than it will hold.
        return HttpFailure::HeadersTooLarge;
    default:
        return HttpFailure::Other;
    }
}

TlsCause TlsCauseOf(CURLcode code, long nVerify, bool bOpenSsl)
{
    if (code == CURLE_SSL_CONNECT_ERROR || code == CURLE_SSL_CIPHER)
        return TlsCause::Handshake;
    // The numbers below are OpenSSL's and mean nothing from another TLS library.
    // CURLE_PEER_FAILED_VERIFICATION with nVerify 10 gives Expired when bOpenSsl is true and
    // Unknown when it is false; CURLE_SSL_CACERT_BADFILE, which FailureOf counts as Tls, gives
    // Unknown either way.
    if (code != CURLE_PEER_FAILED_VERIFICATION || !bOpenSsl)
        return TlsCause::Unknown;
    switch (nVerify) {
    // The chain was fine, and the library's own check of the name failed: the library leaves
    // its "not verified" mark (1) or OpenSSL's "fine" (0) then.
    case 0:
    case 1:
    case 62: // X509_V_ERR_HOSTNAME_MISMATCH
        return TlsCause::NameMismatch;
    case 9: // X509_V_ERR_CERT_NOT_YET_VALID
        return TlsCause::NotYetValid;
    case 10: // X509_V_ERR_CERT_HAS_EXPIRED
        return TlsCause::Expired;
    case 2: // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT
    case 18: // X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT
    case 19: // X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN
    case 20: // X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY
    case 21: // X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE
        return TlsCause::Untrusted;
    default:
        return TlsCause::Unknown;
    }
}

} // namespace platform
