#pragma once
// The decompressors of the WARC reader, opened at run time rather than linked, each the first
// time it is needed: ISA-L's igzip for gzip members of archives, zlib for gzip and deflate
// bodies of responses, and the brotli decoder for br bodies. A run without archives loads none
// of them.

#include <brotli/decode.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <string>

namespace platform {

#define LINZOR_IGZIP_FUNCTIONS(X)                                                                  \
    X(isal_inflate_init)                                                                           \
    X(isal_inflate)

#define LINZOR_ZLIB_FUNCTIONS(X)                                                                   \
    X(inflateInit2_)                                                                               \
    X(inflate)                                                                                     \
    X(inflateEnd)

#define LINZOR_BROTLI_FUNCTIONS(X)                                                                 \
    X(BrotliDecoderCreateInstance)                                                                 \
    X(BrotliDecoderDecompressStream)                                                               \
    X(BrotliDecoderDestroyInstance)

#define LINZOR_INFLATE_POINTER(name) decltype(&::name) name = nullptr;

struct IgzipApi
{
    LINZOR_IGZIP_FUNCTIONS(LINZOR_INFLATE_POINTER)
};

struct ZlibApi
{
    LINZOR_ZLIB_FUNCTIONS(LINZOR_INFLATE_POINTER)
};

struct BrotliApi
{
    LINZOR_BROTLI_FUNCTIONS(LINZOR_INFLATE_POINTER)
};

#undef LINZOR_INFLATE_POINTER

// Each library, loaded once per process and kept to its end; nullptr with sError (naming the
// library) when it or one of its functions is missing.
const IgzipApi* LoadIgzip(std::string& sError);
const ZlibApi* LoadZlib(std::string& sError);
const BrotliApi* LoadBrotli(std::string& sError);

} // namespace platform
