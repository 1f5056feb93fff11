/*
 * Tells whether a path is a WARC file, either from its name alone or from its content. The content
 * check reads at most 4096 bytes and looks for the version prefix at their start. If it is not
 * there and the bytes look like gzip, just enough is inflated to make the same comparison on the
 * output.
 */
#include "warc/ArchiveKind.h"

#include "warc/GzipStream.h"
#include "warc/RecordHeader.h"

#include <array>
#include <memory>

namespace warc {

namespace {

// Only s is folded to lower case, and only its ASCII letters, so sEnd must be given in lower case.
bool EndsWithAnyCase(std::string_view s, std::string_view sEnd)
{
    if (s.size() < sEnd.size())
        return false;
    s = s.substr(s.size() - sEnd.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != sEnd[i])
            return false;
    }
    return true;
}

} // namespace

bool HasArchiveName(std::string_view sPath)
{
    return EndsWithAnyCase(sPath, ".warc") || EndsWithAnyCase(sPath, ".warc.gz");
}

bool HoldsArchive(platform::SequentialFiles& files, const std::string& sPath)
{
    std::unique_ptr<platform::SequentialFile> file;
    if (!files.OpenSequential(sPath, file).ok())
        return false;
    // Enough for a gzip header with a name and the first inflated bytes.
    std::array<char, 4096> head {};
    size_t nHave = 0;
    // A read may return less than was asked for. An error or the end stops the loop, and the bytes
    // read so far are still judged.
    while (nHave < head.size()) {
        size_t nRead = 0;
        if (!file->Read(head.data() + nHave, head.size() - nHave, nRead).ok() || nRead == 0)
            break;
        nHave += nRead;
    }
    const std::string_view s(head.data(), nHave);
    constexpr std::string_view kVersion = "WARC/1.";
    if (s.size() >= kVersion.size() && s.substr(0, kVersion.size()) == kVersion)
        return true;
    if (!LooksLikeGzip(s))
        return false;
    GzipStream stream;
    std::array<char, 16> out {};
    std::string_view in = s;
    size_t nOut = 0;
    for (int nTries = 0; nTries < 64 && nOut < kVersion.size(); ++nTries) {
        size_t nWritten = 0;
        const GzipStream::Step step
            = stream.Inflate(in, out.data() + nOut, out.size() - nOut, nWritten);
        nOut += nWritten;
        // nWritten is added before this test, so output that arrives together with the member's
        // end still counts.
        if (step != GzipStream::Step::More || (nWritten == 0 && in.empty()))
            break;
    }
    return nOut >= kVersion.size() && std::string_view(out.data(), kVersion.size()) == kVersion;
}

} // namespace warc
