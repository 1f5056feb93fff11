#include "settings/SettingsFile.h"

#include "platform/FileSystem.h"
#include "platform/PathFacts.h"
#include "settings/SettingsLines.h"

namespace settings {

namespace {

constexpr int kMaxLinks = 8;

// Where sPath leads when the user's own links are followed, and what is there; an error at
// another user's link.
platform::Status Resolve(const std::string& sPath, std::string& sFile, platform::PathFacts& facts)
{
    sFile = sPath;
    for (int nLinks = 0;; ++nLinks) {
        facts = platform::FactsOf(sFile);
        if (!facts.bLink)
            return platform::Status::Ok();
        if (!facts.bOwnedByUser)
            return platform::Status::Error("read settings", sFile,
                                           "a link of another user is not followed");
        if (nLinks == kMaxLinks)
            return platform::Status::Error("read settings", sPath, "too many links");
        std::string sTarget;
        if (platform::Status st = platform::ReadLink(sFile, sTarget); !st.ok())
            return st;
        if (sTarget.empty() || sTarget.front() != '/')
            sTarget = platform::DirectoryOf(sFile) + "/" + sTarget;
        sFile = std::move(sTarget);
    }
}

} // namespace

platform::Status LoadSettingsFile(const std::string& sPath, SettingsFile& file)
{
    file = SettingsFile();
    if (sPath.find('\0') != std::string::npos)
        return platform::Status::Error("read settings", sPath, "a path with a NUL names no file");
    platform::PathFacts facts;
    if (platform::Status st = Resolve(sPath, file.sPath, facts); !st.ok())
        return st;
    int64_t nLength = 0;
    platform::Status st
        = platform::Fs().ReadFile(file.sPath, kMaxSettingsBytes, file.sContent, nLength);
    if (st.IsNotFound())
        return platform::Status::Ok();
    if (!st.ok())
        return st;
    if (nLength > kMaxSettingsBytes)
        return platform::Status::Error("read settings", file.sPath, "the file is too large");
    file.bExists = true;
    // A fake file system in tests has no permission bits: the file is then written as a new one.
    if (facts.kind == platform::FileKind::Regular)
        file.nMode = facts.nMode & 0777;
    return platform::Status::Ok();
}

platform::Status StoreSettingsFile(const SettingsFile& file, std::string_view sNew)
{
    if (file.bExists && sNew == file.sContent)
        return platform::Status::Ok();
    if (static_cast<int64_t>(sNew.size()) > kMaxSettingsBytes)
        return platform::Status::Error("write settings", file.sPath,
                                       "the rewritten file would be larger than 16 MiB");
    return platform::ReplaceFile(file.sPath, sNew, file.nMode);
}

} // namespace settings
