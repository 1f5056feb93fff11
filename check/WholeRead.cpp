/*
 * Settles by the kind of the path whether to read at all, then lets TakeWholeRead turn the read's
 * status and length into the answer.
 */
#include "check/WholeRead.h"

bool ReadWhole(platform::FileSystem& disk, const std::string& sPath,
               platform::ContentBlock& content, std::string& sWhy, bool& bFailed)
{
    bFailed = false;
    // A decoded NUL can name no file; the system call would see a shorter path.
    const platform::FileKind kind
        = sPath.find('\0') == std::string::npos ? disk.KindOf(sPath) : platform::FileKind::Missing;
    if (kind == platform::FileKind::Missing) {
        sWhy = "nicht gefunden";
        return false;
    }
    // Refused before ReadContent is called, so bFailed stays false.
    if (kind != platform::FileKind::Regular) {
        sWhy = kind == platform::FileKind::Directory ? "ein Ordner" : "keine gewöhnliche Datei";
        return false;
    }
    int64_t nLength = 0;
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
    // Exactly 67108864 bytes still pass; one more is refused, with bFailed false because the read
    // itself succeeded.
    if (nLength > kMaxCheckBytes) {
        sWhy = "größer als 64 MiB";
        return false;
    }
    // sWhy is not cleared here: it means something only after false.
    return true;
}
