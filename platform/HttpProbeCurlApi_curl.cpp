/*
 * Opens libcurl with dlopen on the first call and fills one table of its function pointers that
 * later calls share; the outcome of that first try, good or bad, stands for the life of the
 * process.
 */
#include "platform/HttpProbeCurlApi.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

const CurlApi* LoadCurl(std::string& sError)
{
    static std::once_flag once;
    static CurlApi api;
    static std::string sLoadError;
    static bool bLoaded = false;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            sLoadError = why ? why : "libcurl.so.4 not found";
            return;
        }
// The return leaves the lambda, so the first name that is missing ends the load with bLoaded
// false, and no caller gets a table with a null pointer in it.
#define LINZOR_CURL_LOAD(name)                                                                     \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                             \
    if (!api.name) {                                                                               \
        sLoadError = "libcurl.so.4 lacks " #name;                                                  \
        return;                                                                                    \
    }
        LINZOR_CURL_FUNCTIONS(LINZOR_CURL_LOAD)
#undef LINZOR_CURL_LOAD
        if (api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            sLoadError = "libcurl could not be initialised";
            return;
        }
        bLoaded = true;
    });
    if (!bLoaded) {
        sError = sLoadError;
        return nullptr;
    }
    return &api;
}

} // namespace platform
