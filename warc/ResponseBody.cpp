/*
 * Turns the body of an HTTP response back into the bytes it carries, in two stages the caller runs
 * in order: Dechunk, then DecodeContent, which picks Inflate or Unbrotli by the encoding's name.
 * Both decoders let sOut grow step by step and test the limit before each step, so a small input
 * cannot unpack without bound. Input that ends early is accepted with what it gave so far. The
 * output string is cleared before the input is read, so sBody must never be a view of sOut.
 */
#include "warc/ResponseBody.h"

#include "platform/InflateLibraries.h"

#include <cctype>
#include <charconv>

namespace warc {

namespace {

// Room added to the output for each decoder call, and so the most by which sOut can pass
// kMaxBodyBytes.
constexpr size_t kStep = size_t(64) << 10;

// zlib's inflate over the whole body: windowBits say the wrapper (gzip or zlib found by its
// header: 15 + 32; raw deflate: -15).
BodyResult Inflate(std::string_view sBody, int nWindowBits, std::string& sOut)
{
    sOut.clear();
    std::string sUnavailable;
    const platform::ZlibApi* zlib = platform::LoadZlib(sUnavailable);
    if (!zlib)
        return BodyResult::Unavailable;
    z_stream z {};
    // The usual inflateInit2 macro adds the version and structure size itself; a call through the
    // loaded function has to pass them.
    if (zlib->inflateInit2_(&z, nWindowBits, ZLIB_VERSION, static_cast<int>(sizeof(z_stream)))
        != Z_OK)
        return BodyResult::Damaged;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(sBody.data()));
    z.avail_in = static_cast<uInt>(sBody.size());
    BodyResult result = BodyResult::Ok;
    for (;;) {
        if (sOut.size() > static_cast<size_t>(kMaxBodyBytes)) {
            result = BodyResult::TooLarge;
            break;
        }
        const size_t nHad = sOut.size();
        sOut.resize(nHad + kStep);
        // Set anew in each round, because resize may have moved the string's memory.
        z.next_out = reinterpret_cast<Bytef*>(sOut.data() + nHad);
        z.avail_out = static_cast<uInt>(kStep);
        const int nResult = zlib->inflate(&z, Z_NO_FLUSH);
        // Drops the room that was not filled: with 65536 bytes before and avail_out at 60000, 5536
        // are new and sOut ends at 71072.
        sOut.resize(nHad + kStep - z.avail_out);
        if (nResult == Z_STREAM_END)
            break;
        // An empty body ends here as well, giving Ok and no output.
        if (nResult == Z_BUF_ERROR && z.avail_in == 0)
            break; // cut short: what came before the cut
        if (nResult != Z_OK) {
            result = BodyResult::Damaged;
            break;
        }
    }
    zlib->inflateEnd(&z);
    // The last step can cross the limit and end the stream at once, leaving the loop before its
    // own check runs again.
    if (result == BodyResult::Ok && sOut.size() > static_cast<size_t>(kMaxBodyBytes))
        result = BodyResult::TooLarge;
    return result;
}

BodyResult Unbrotli(std::string_view sBody, std::string& sOut)
{
    sOut.clear();
    std::string sUnavailable;
    const platform::BrotliApi* brotli = platform::LoadBrotli(sUnavailable);
    if (!brotli)
        return BodyResult::Unavailable;
    BrotliDecoderState* state = brotli->BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state)
        return BodyResult::Damaged;
    size_t nIn = sBody.size();
    const uint8_t* pIn = reinterpret_cast<const uint8_t*>(sBody.data());
    BodyResult result = BodyResult::Ok;
    for (;;) {
        if (sOut.size() > static_cast<size_t>(kMaxBodyBytes)) {
            result = BodyResult::TooLarge;
            break;
        }
        const size_t nHad = sOut.size();
        sOut.resize(nHad + kStep);
        size_t nOut = kStep;
        uint8_t* pOut = reinterpret_cast<uint8_t*>(sOut.data() + nHad);
        const BrotliDecoderResult r
            = brotli->BrotliDecoderDecompressStream(state, &nIn, &pIn, &nOut, &pOut, nullptr);
        sOut.resize(nHad + kStep - nOut);
        // The whole body was handed over at once, so a wish for more input means it was cut short.
        // The remaining result, a need for more output, goes round again.
        if (r == BROTLI_DECODER_RESULT_SUCCESS || r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            break;
        if (r == BROTLI_DECODER_RESULT_ERROR) {
            result = BodyResult::Damaged;
            break;
        }
    }
    brotli->BrotliDecoderDestroyInstance(state);
    if (result == BodyResult::Ok && sOut.size() > static_cast<size_t>(kMaxBodyBytes))
        result = BodyResult::TooLarge;
    return result;
}

} // namespace

BodyResult Dechunk(std::string_view sBody, std::string& sOut)
{
    sOut.clear();
    while (!sBody.empty()) {
        // Splitting at LF alone accepts bare LF line ends; a CR before it stays in sSize, where
        // the digit scan stops.
        const size_t nLine = sBody.find('\n');
        if (nLine == std::string_view::npos)
            break;
        std::string_view sSize = sBody.substr(0, nLine);
        sBody.remove_prefix(nLine + 1);
        // The size in hexadecimal, then possibly extensions after ';'.
        size_t nDigits = 0;
        while (nDigits < sSize.size() && std::isxdigit(static_cast<unsigned char>(sSize[nDigits])))
            ++nDigits;
        uint64_t nSize = 0;
        const auto [p, ec] = std::from_chars(sSize.data(), sSize.data() + nDigits, nSize, 16);
        // A bad size is damage only if nothing has been joined yet; after that it ends the body as
        // a cut would. More than 64 bits of size fails here too.
        if (ec != std::errc() || nDigits == 0)
            return sOut.empty() ? BodyResult::Damaged : BodyResult::Ok;
        // The zero chunk is the end, and trailer fields after it are not read.
        if (nSize == 0)
            break;
        // The minimum is taken in 64 bits before the cast, so a huge claimed size is cut to the
        // bytes present.
        const size_t nTake = static_cast<size_t>(std::min<uint64_t>(nSize, sBody.size()));
        // Tested before appending, so sOut stays within the limit here.
        if (sOut.size() + nTake > static_cast<size_t>(kMaxBodyBytes))
            return BodyResult::TooLarge;
        sOut.append(sBody.substr(0, nTake));
        sBody.remove_prefix(nTake);
        // The line end after the chunk's data.
        if (sBody.substr(0, 2) == "\r\n")
            sBody.remove_prefix(2);
        else if (sBody.substr(0, 1) == "\n")
            sBody.remove_prefix(1);
    }
    return BodyResult::Ok;
}

BodyResult DecodeContent(std::string_view sEncoding, std::string_view sBody, std::string& sOut)
{
    if (sEncoding.empty() || sEncoding == "identity") {
        sOut.assign(sBody);
        return BodyResult::Ok;
    }
    if (sEncoding == "gzip" || sEncoding == "x-gzip")
        return Inflate(sBody, 15 + 32, sOut);
    if (sEncoding == "deflate") {
        // Sent as zlib data, as the standard says, or as raw deflate, as some servers do.
        const BodyResult result = Inflate(sBody, 15, sOut);
        // Raw deflate normally fails zlib's header check and comes back as Damaged; the second try
        // clears sOut and starts over. Other results stand, since a missing library or an
        // oversized body would not be helped by it.
        return result == BodyResult::Damaged ? Inflate(sBody, -15, sOut) : result;
    }
    if (sEncoding == "br")
        return Unbrotli(sBody, sOut);
    return BodyResult::UnknownEncoding;
}

// BodyResult carries no text, so the loader is asked again just for its reason. Any name other
// than "br" is put to zlib.
std::string DecoderUnavailable(std::string_view sEncoding)
{
    std::string sWhy;
    if (sEncoding == "br")
        platform::LoadBrotli(sWhy);
    else
        platform::LoadZlib(sWhy);
    return sWhy;
}

} // namespace warc
