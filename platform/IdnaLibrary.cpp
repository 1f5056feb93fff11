/*
 * Opens ICU's library on the first LoadIdna call and fills one process-wide table of function
 * pointers, which later calls get back without a new lookup. A failed load is remembered as text
 * and given to each later caller.
 */
#include "platform/IdnaLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// A macro's value as text: the name after ICU's headers have added their version to it.
#define LINZOR_TEXT_OF(x) #x
// The extra step expands the argument before # quotes it; LINZOR_TEXT_OF alone would quote the
// macro's own name.
#define LINZOR_EXPANDED_TEXT_OF(x) LINZOR_TEXT_OF(x)

constexpr const char* kLibrary = "libicuuc.so." LINZOR_EXPANDED_TEXT_OF(U_ICU_VERSION_MAJOR_NUM);

} // namespace

const char* IdnaLibraryName()
{
    return kLibrary;
}

const IdnaApi* LoadIdna(std::string& sError)
{
    static std::once_flag once;
    static IdnaApi api;
    static std::string sLoadError;
    static bool bLoaded = false;
    // Threads that arrive during the load wait here, so the statics are complete when read below.
    std::call_once(once, [] {
        void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            sLoadError = why ? why : std::string(kLibrary) + " not found";
            return;
        }
// The return leaves the lambda normally, so call_once counts the load as done and does not try
// again; bLoaded stays false.
#define LINZOR_IDNA_LOAD(name)                                                                     \
    api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, LINZOR_EXPANDED_TEXT_OF(name)));     \
    if (!api.name) {                                                                               \
        sLoadError = std::string(kLibrary) + " lacks " LINZOR_EXPANDED_TEXT_OF(name);              \
        return;                                                                                    \
    }
        LINZOR_IDNA_FUNCTIONS(LINZOR_IDNA_LOAD)
#undef LINZOR_IDNA_LOAD
        bLoaded = true;
    });
    if (!bLoaded) {
        sError = sLoadError;
        return nullptr;
    }
    return &api;
}

} // namespace platform
