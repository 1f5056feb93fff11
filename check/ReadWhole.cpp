/*
 * Looks at the kind of a path before reading it, so that a missing file, a folder or a special
 * file gets its own reason and only a failed read sets bFailed.
 */
#include "check/ReadWhole.h"

bool ExistsOnDisk(platform::PathKinds& disk, const std::string& sPath, platform::FileKind& kind)
{
    kind = sPath.find('\0') == std::string::npos ? disk.KindOf(sPath) : platform::FileKind::Missing;
    return kind != platform::FileKind::Missing;
}

bool ReadWhole(platform::PageFiles& disk, const std::string& sPath, platform::ContentBlock& content,
               std::string& sWhy, bool& bFailed)
{
    bFailed = false;
    platform::FileKind kind;
    if (!ExistsOnDisk(disk, sPath, kind)) {
        sWhy = "nicht gefunden";
        return false;
    }
    if (kind != platform::FileKind::Regular) {
        sWhy = kind == platform::FileKind::Directory ? "ein Ordner" : "keine gewöhnliche Datei";
        return false;
    }
    int64_t nLength = 0;
    // The read is given the limit, and nLength is judged against that same limit afterwards.
    const platform::Status status = disk.ReadContent(sPath, kMaxCheckBytes, content, nLength);
    return TakeWholeRead(status, nLength, sWhy, bFailed);
}

bool TakeWholeRead(const platform::Status& status, int64_t nLength, std::string& sWhy,
                   bool& bFailed)
{
    bFailed = false;
    if (!status.ok()) {
        sWhy = "nicht lesbar: " + status.ToString();
        bFailed = true;
        return false;
    }
    // A file of exactly kMaxCheckBytes passes; a larger one is refused with bFailed still false.
    if (nLength > kMaxCheckBytes) {
        sWhy = TooLargeToCheck();
        return false;
    }
    return true;
}

void ReleaseIfLarge(platform::ContentBlock& content)
{
    // 256 << 10 is 262144 bytes; a block of exactly that size is kept.
    constexpr size_t kKeptBytes = size_t(256) << 10;
    if (content.size() > kKeptBytes)
        content.Clear();
}
