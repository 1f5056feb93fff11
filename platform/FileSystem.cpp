#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>

namespace platform {

namespace {
FileSystem* gCurrent = nullptr;
}

FileSystem& Fs()
{
    return gCurrent ? *gCurrent : RealFileSystem();
}

ScopedFileSystem::ScopedFileSystem(FileSystem& fs) : mPrevious(gCurrent)
{
    gCurrent = &fs;
}

ScopedFileSystem::~ScopedFileSystem()
{
    gCurrent = mPrevious;
}

Status FileSystem::ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                               int64_t& nLength)
{
    std::string sContent;
    Status st = ReadFile(sPath, nMaxBytes, sContent, nLength);
    content.Resize(sContent.size());
    std::copy(sContent.begin(), sContent.end(), content.begin());
    return st;
}

std::string DirectoryOf(const std::string& sPath)
{
    size_t slash = sPath.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return sPath.substr(0, slash);
}

namespace {

// The part of a temporary's name that no one can foresee: 12 characters of 6 random bits each.
constexpr size_t kRandomLength = 12;
// A temporary younger than this is never taken for a dead writer's, locked or not: it covers the
// moments between its creation and its lock, and between its close and its rename.
constexpr int64_t kDeadAfterSeconds = 60;
constexpr int kAttempts = 100;

std::string RandomPart()
{
    std::random_device source;
    std::string sPart;
    uint64_t nBits = 0;
    int nHave = 0;
    while (sPart.size() < kRandomLength) {
        if (nHave < 6) {
            nBits |= static_cast<uint64_t>(source()) << nHave;
            nHave += 32;
        }
        sPart += kTemporaryCharacters[nBits & 63];
        nBits >>= 6;
        nHave -= 6;
    }
    return sPart;
}

} // namespace

Status ReplaceFile(const std::string& sPath, std::string_view sContent,
                   std::optional<uint32_t> nMode)
{
    const std::string sDir = DirectoryOf(sPath);
    const size_t slash = sPath.rfind('/');
    const std::string sName = sPath.substr(slash == std::string::npos ? 0 : slash + 1);
    // Hidden, so that a file manager does not show it for the moment it exists.
    const std::string sPrefix = "." + sName + ".tmp-";
    FileSystem& fs = Fs();
    fs.RemoveDeadTemporaries(sDir, sPrefix, kRandomLength, kDeadAfterSeconds);

    Status st;
    std::string sTemp;
    for (int i = 0; i < kAttempts; ++i) {
        try {
            sTemp = (sDir == "/" ? "" : sDir) + "/" + sPrefix + RandomPart();
        } catch (const std::exception& e) {
            return Status::Error("create", sPath, std::string("no random numbers: ") + e.what());
        }
        st = fs.WriteNewFile(sTemp, sContent, nMode);
        // A taken name belongs to someone else: it is left as it is, and another one is tried.
        if (!st.IsExists())
            break;
    }
    if (st.ok())
        st = fs.Rename(sTemp, sPath);
    if (st.ok())
        return st;
    // Only a temporary this run made is removed; a failed create made none.
    if (!st.IsExists() && st.Operation() != "create")
        (void)fs.RemoveFile(sTemp);
    // The caller knows the file by its own name, not by the temporary one.
    return st.WithPath(sPath);
}

Status WriteOutput(const std::string& sPath, std::string_view sContent)
{
    FileSystem& fs = Fs();
    switch (fs.EntryKindOf(sPath)) {
    case FileKind::Missing:
    case FileKind::Regular:
        return ReplaceFile(sPath, sContent);
    case FileKind::Directory:
        return Status::Error("write", sPath, "Is a directory");
    case FileKind::Other:
        break;
    }
    // A device, a pipe or a link: renaming a file over it would destroy it (/dev/null replaced by
    // a regular file), and writing through it is what the user asked for.
    return fs.WriteInPlace(sPath, sContent);
}

} // namespace platform
