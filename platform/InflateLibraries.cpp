/*
 * Opens each of three decompression libraries on the first call for it and looks up its functions
 * by name. The three Load functions take the same path: Open gets the library, the load macro
 * fills the table, and Result turns the stored outcome into a pointer or an error text. Each
 * library has its own state, so one that is missing does not affect the others.
 */
#include "platform/InflateLibraries.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// A library opened once, its functions looked up then: Load fills api by its list of names.
template<typename Api> struct Loaded
{
    std::once_flag once;
    Api api;
    std::string sError;
    bool bLoaded = false;
};

// On failure the text goes into the caller's Loaded state, so that later calls can repeat it
// without another dlopen.
void* Open(const char* sLibrary, std::string& sError)
{
    void* lib = dlopen(sLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        sError = why ? why : std::string(sLibrary) + " not found";
    }
    return lib;
}

// Must run after call_once on the same object, which makes the fields complete and visible to this
// thread.
template<typename Api> const Api* Result(Loaded<Api>& loaded, std::string& sError)
{
    if (!loaded.bLoaded) {
        sError = loaded.sError;
        return nullptr;
    }
    return &loaded.api;
}

} // namespace

// Expects loaded, lib and kLibrary in the scope of use. Its return ends the lambda at the first
// missing function, before bLoaded is set, so a partly filled table is not handed out.
#define LINZOR_INFLATE_LOAD(name)                                                                  \
    loaded.api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                      \
    if (!loaded.api.name) {                                                                        \
        loaded.sError = std::string(kLibrary) + " lacks " #name;                                   \
        return;                                                                                    \
    }

const IgzipApi* LoadIgzip(std::string& sError)
{
    static constexpr const char* kLibrary = "libisal.so.2";
    // Static storage lets the lambda use it without a capture and keeps the returned pointer valid
    // after the call.
    static Loaded<IgzipApi> loaded;
    std::call_once(loaded.once, [] {
        void* lib = Open(kLibrary, loaded.sError);
        if (!lib)
            return;
        LINZOR_IGZIP_FUNCTIONS(LINZOR_INFLATE_LOAD)
        loaded.bLoaded = true;
    });
    return Result(loaded, sError);
}

const ZlibApi* LoadZlib(std::string& sError)
{
    static constexpr const char* kLibrary = "libz.so.1";
    static Loaded<ZlibApi> loaded;
    std::call_once(loaded.once, [] {
        void* lib = Open(kLibrary, loaded.sError);
        if (!lib)
            return;
        LINZOR_ZLIB_FUNCTIONS(LINZOR_INFLATE_LOAD)
        loaded.bLoaded = true;
    });
    return Result(loaded, sError);
}

const BrotliApi* LoadBrotli(std::string& sError)
{
    static constexpr const char* kLibrary = "libbrotlidec.so.1";
    static Loaded<BrotliApi> loaded;
    std::call_once(loaded.once, [] {
        void* lib = Open(kLibrary, loaded.sError);
        if (!lib)
            return;
        LINZOR_BROTLI_FUNCTIONS(LINZOR_INFLATE_LOAD)
        loaded.bLoaded = true;
    });
    return Result(loaded, sError);
}

#undef LINZOR_INFLATE_LOAD

} // namespace platform
