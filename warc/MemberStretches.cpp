/*
 * Finds places in a gzip file where reading can begin on its own. StretchStarts probes the file at
 * regular distances, and FindMemberStart scans from each probe for the gzip magic, inflating the
 * first bytes of every candidate to see whether a WARC version line comes out. StretchFile then
 * limits reading to one such stretch; it does not seek, so the file must already stand at the
 * stretch's start.
 */
#include "warc/MemberStretches.h"

#include "warc/GzipStream.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace warc {

namespace {

constexpr size_t kPieceBytes = size_t(64) << 10; // read at a time
constexpr size_t kLookBytes = size_t(4) << 10; // what a candidate is inflated from
constexpr std::string_view kVersion = "WARC/1.";

// True when the member that begins at in's front inflates to a WARC version line.
bool BeginsRecord(GzipStream& stream, std::string_view in)
{
    // One stream serves all candidates, and the one before was mostly left in the middle of its
    // member.
    stream.Restart();
    char out[16];
    size_t nHave = 0;
    while (nHave < kVersion.size()) {
        size_t nWritten = 0;
        const size_t nBefore = in.size();
        const GzipStream::Step step = stream.Inflate(in, out + nHave, sizeof out - nHave, nWritten);
        nHave += nWritten;
        // A call that neither writes nor takes anything would repeat forever. A member's end or
        // damage also stops the loop, but the bytes inflated until then are still compared below.
        if (step != GzipStream::Step::More || (nWritten == 0 && in.size() == nBefore))
            break;
        if (in.empty())
            break;
    }
    return nHave >= kVersion.size() && std::string_view(out, kVersion.size()) == kVersion;
}

} // namespace

platform::Status StretchFile::Read(char* p, size_t nMax, size_t& nRead)
{
    nRead = 0;
    if (mLeft <= 0)
        return platform::Status::Ok();
    const platform::Status status
        = mFile.Read(p, static_cast<size_t>(std::min<int64_t>(mLeft, nMax)), nRead);
    mLeft -= static_cast<int64_t>(nRead);
    return status;
}

int64_t FindMemberStart(platform::SequentialFile& file, int64_t nFrom, int64_t nLimit)
{
    if (nFrom >= nLimit || !file.SeekTo(nFrom))
        return -1;
    GzipStream stream;
    // buffer[0, nEnd) holds the file's bytes from nBase on.
    std::vector<char> buffer(kPieceBytes + kLookBytes);
    size_t nEnd = 0;
    int64_t nBase = nFrom;
    bool bEnd = false;
    for (;;) {
        while (!bEnd && nEnd < buffer.size()) {
            size_t nRead = 0;
            if (!file.Read(buffer.data() + nEnd, buffer.size() - nEnd, nRead).ok())
                return -1;
            bEnd = nRead == 0;
            nEnd += nRead;
        }
        // A candidate is looked at with kLookBytes after it, or all there is at the end.
        const size_t nSearch = bEnd ? nEnd : nEnd - std::min(nEnd, kLookBytes);
        const std::string_view bytes(buffer.data(), nEnd);
        // When nothing more is found, npos is larger than nSearch and ends the loop too.
        for (size_t nAt = bytes.find('\x1f'); nAt < nSearch; nAt = bytes.find('\x1f', nAt + 1)) {
            if (nBase + static_cast<int64_t>(nAt) >= nLimit)
                return -1;
            // The three-byte comparison comes first, as inflating at every 0x1f would be slow.
            if (LooksLikeGzip(bytes.substr(nAt))
                && BeginsRecord(stream, bytes.substr(nAt, kLookBytes)))
                return nBase + static_cast<int64_t>(nAt);
        }
        if (bEnd || nBase + static_cast<int64_t>(nSearch) >= nLimit)
            return -1;
        // The unsearched tail moves to the front and is searched in the next round with new bytes
        // behind it, so a member's start that crosses two fills is seen whole.
        std::memmove(buffer.data(), buffer.data() + nSearch, nEnd - nSearch);
        nEnd -= nSearch;
        nBase += static_cast<int64_t>(nSearch);
    }
}

std::vector<int64_t> StretchStarts(platform::SequentialFile& file, int64_t nLength,
                                   int64_t nStretch)
{
    std::vector<int64_t> starts { 0 };
    // For 1000 bytes and stretches of 300, the probes begin at 300, 600 and 900. nStretch must be
    // above 0, or nAt would not advance.
    for (int64_t nAt = nStretch; nAt < nLength; nAt += nStretch) {
        const int64_t nStart
            = FindMemberStart(file, nAt, std::min(nLength, nAt + std::min(nStretch, kProbeBytes)));
        // Also drops the -1 of a probe that found nothing, as the first start is 0.
        if (nStart > starts.back())
            starts.push_back(nStart);
    }
    return starts;
}

} // namespace warc
