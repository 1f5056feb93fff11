#include "warc/GzipStream.h"

#include "platform/InflateLibraries.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace warc {

GzipStream::GzipStream() : mState(std::make_unique<inflate_state>())
{
    Restart();
}

GzipStream::~GzipStream() = default;

// The library, loaded at the first member rather than when the stream is made: a reader that
// never meets a gzip member never loads it.
bool GzipStream::Loaded()
{
    if (!mbTried) {
        mbTried = true;
        mpApi = platform::LoadIgzip(msUnavailable);
        if (mpApi)
            Restart(); // the member begun before the library was loaded
    }
    return mpApi != nullptr;
}

void GzipStream::Restart()
{
    if (!mpApi)
        return; // begun when the library is loaded
    mpApi->isal_inflate_init(mState.get());
    mState->crc_flag = ISAL_GZIP;
}

GzipStream::Step GzipStream::Inflate(std::string_view& in, char* out, size_t nRoom,
                                     size_t& nWritten)
{
    // The library counts in 32 bits: larger pieces are taken in several calls.
    constexpr size_t kMaxPiece = std::numeric_limits<uint32_t>::max() / 2;
    nWritten = 0;
    if (!Loaded())
        return Step::Unavailable;
    inflate_state& s = *mState;
    s.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(in.data()));
    s.avail_in = static_cast<uint32_t>(std::min(in.size(), kMaxPiece));
    s.next_out = reinterpret_cast<uint8_t*>(out);
    s.avail_out = static_cast<uint32_t>(std::min(nRoom, kMaxPiece));
    const uint32_t nOutBefore = s.avail_out;
    const int nResult = mpApi->isal_inflate(&s);
    // At a member's end the library gives back the bytes it read ahead: they may lie before
    // this call's input, in what an earlier call was given (see Inflate in the header).
    in = std::string_view(reinterpret_cast<const char*>(s.next_in), s.avail_in);
    nWritten = nOutBefore - s.avail_out;
    if (nResult < 0)
        return Step::Corrupt;
    if (s.block_state == ISAL_BLOCK_FINISH)
        return Step::MemberEnd;
    return Step::More;
}

} // namespace warc
