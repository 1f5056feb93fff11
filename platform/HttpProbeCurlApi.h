#pragma once
// The functions of libcurl that the probe calls, opened at run time rather than linked: loading
// it and the thirty libraries it needs would cost every start of the command several times what
// a small page's report costs.

#include <curl/curl.h>

#include <string>

namespace platform {

#define LINZOR_CURL_FUNCTIONS(X)                                                                   \
    X(curl_global_init)                                                                            \
    X(curl_version_info)                                                                           \
    X(curl_easy_init)                                                                              \
    X(curl_easy_setopt)                                                                            \
    X(curl_easy_getinfo)                                                                           \
    X(curl_easy_reset)                                                                             \
    X(curl_easy_cleanup)                                                                           \
    X(curl_easy_strerror)                                                                          \
    X(curl_multi_init)                                                                             \
    X(curl_multi_setopt)                                                                           \
    X(curl_multi_add_handle)                                                                       \
    X(curl_multi_remove_handle)                                                                    \
    X(curl_multi_perform)                                                                          \
    X(curl_multi_poll)                                                                             \
    X(curl_multi_wakeup)                                                                           \
    X(curl_multi_info_read)                                                                        \
    X(curl_multi_cleanup)                                                                          \
    X(curl_slist_append)                                                                           \
    X(curl_slist_free_all)                                                                         \
    X(curl_url)                                                                                    \
    X(curl_url_set)                                                                                \
    X(curl_url_get)                                                                                \
    X(curl_url_cleanup)                                                                            \
    X(curl_url_strerror)                                                                           \
    X(curl_free)

struct CurlApi
{
#define LINZOR_CURL_POINTER(name) decltype(&::name) name = nullptr;
    LINZOR_CURL_FUNCTIONS(LINZOR_CURL_POINTER)
#undef LINZOR_CURL_POINTER
};

// The library, loaded and initialised once per process and kept to its end; nullptr with
// sError when it cannot be.
const CurlApi* LoadCurl(std::string& sError);

} // namespace platform
