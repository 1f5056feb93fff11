#pragma once
// What a code of libcurl says of a request that got no HTTP answer, in the probe's words.

#include "platform/HttpProbe.h"

#include <curl/curl.h>

namespace platform {

// nOsErrno: the system's error of the connection (to tell a refusal from other failures).
HttpFailure FailureOf(CURLcode code, long nOsErrno);

// What failed in TLS, from the code and the verification result (OpenSSL's, when bOpenSsl).
TlsCause TlsCauseOf(CURLcode code, long nVerify, bool bOpenSsl);

} // namespace platform
