// The gzip members of a WARC archive inflated whole, in one run, by each library the reader
// could use: zlib (inflate, reset per member), libdeflate (a member at a time into one buffer,
// its end from the bytes the library took) and ISA-L's igzip (streamed, as warc/GzipStream). The
// output of each is thrown away; prints MB/s of inflated bytes, best of RUNS, single core.
//
//   inflate_bench ARCHIVE.warc.gz [RUNS [LIBRARY]]    (LIBRARY: that one alone, e.g. for hyperfine)

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

size_t WithZlib(const std::string& in, std::vector<char>& out)
{
    z_stream z {};
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    size_t nTotal = 0;
    while (z.avail_in > 0) {
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        const int r = inflate(&z, Z_NO_FLUSH);
        nTotal += out.size() - z.avail_out;
        if (r == Z_STREAM_END)
            inflateReset(&z);
        else if (r != Z_OK)
            break;
    }
    inflateEnd(&z);
    return nTotal;
}

size_t WithLibdeflate(const std::string& in, std::vector<char>& out)
{
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t nPos = 0, nTotal = 0;
    while (nPos < in.size()) {
        size_t nIn = 0, nOut = 0;
        if (libdeflate_gzip_decompress_ex(d, in.data() + nPos, in.size() - nPos, out.data(),
                                          out.size(), &nIn, &nOut)
            != LIBDEFLATE_SUCCESS)
            break;
        nPos += nIn;
        nTotal += nOut;
    }
    libdeflate_free_decompressor(d);
    return nTotal;
}

size_t WithIgzip(const std::string& in, std::vector<char>& out)
{
    auto s = std::make_unique<inflate_state>();
    isal_inflate_init(s.get());
    s->crc_flag = ISAL_GZIP;
    s->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(in.data()));
    s->avail_in = static_cast<uint32_t>(in.size());
    size_t nTotal = 0;
    while (s->avail_in > 0) {
        s->next_out = reinterpret_cast<uint8_t*>(out.data());
        s->avail_out = static_cast<uint32_t>(out.size());
        if (isal_inflate(s.get()) < 0)
            break;
        nTotal += out.size() - s->avail_out;
        if (s->block_state == ISAL_BLOCK_FINISH) {
            uint8_t* pNext = s->next_in;
            uint32_t nLeft = s->avail_in;
            isal_inflate_reset(s.get());
            s->crc_flag = ISAL_GZIP;
            s->next_in = pNext;
            s->avail_in = nLeft;
        }
    }
    return nTotal;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: inflate_bench ARCHIVE.warc.gz [RUNS]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int nRuns = argc > 2 ? std::atoi(argv[2]) : 5;
    // libdeflate needs room for a whole member: the reader's bound.
    std::vector<char> out(size_t(64) << 20);
    struct Library
    {
        const char* sName;
        size_t (*inflate)(const std::string&, std::vector<char>&);
    };
    const std::string sOnly = argc > 3 ? argv[3] : "";
    for (const Library& lib :
         { Library { "zlib", WithZlib }, Library { "libdeflate", WithLibdeflate },
           Library { "igzip", WithIgzip } }) {
        if (!sOnly.empty() && sOnly != lib.sName)
            continue;
        double best = 1e30;
        size_t nBytes = 0;
        for (int r = 0; r < nRuns; ++r) {
            const auto t0 = Clock::now();
            nBytes = lib.inflate(in, out);
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        }
        std::printf("%-11s %8.1f MB/s inflated (%zu bytes in %.3f s)\n", lib.sName,
                    double(nBytes) / best / 1e6, nBytes, best);
    }
}
