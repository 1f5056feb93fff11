#include "settings/SettingsFile.h"

#include "settings/SettingsLines.h"

namespace settings {

namespace {

constexpr int kMaxLinks = 8;

// Where sPath leads when only trusted links are followed (TrustedPath.h), and its permission bits
// when it is a regular file there; an error at a link that is not followed. A path whose
// folders are missing is taken as it is.
platform::Status Resolve(platform::EntryFacts& disk, const std::string& sPath, std::string& sFile,
                         std::optional<uint32_t>& nMode)
{
    platform::TrustedFile found;
    const platform::Status st = disk.FindTrustedFile(sPath, kMaxLinks, found);
    sFile = sPath;
    nMode.reset();
    if (st.IsNotFound())
        return platform::Status::Ok();
    if (!st.ok())
        return platform::Status::Error("read settings", st.Path(), st.Reason());
    sFile = found.sPath;
    nMode = found.nMode;
    return platform::Status::Ok();
}

} // namespace

platform::Status LoadSettingsFile(platform::FileStore& disk, const std::string& sPath,
                                  SettingsFile& file)
{
    file = SettingsFile();
    if (sPath.find('\0') != std::string::npos)
        return platform::Status::Error("read settings", sPath, "a path with a NUL names no file");
    std::optional<uint32_t> nMode;
    if (platform::Status st = Resolve(disk, sPath, file.sPath, nMode); !st.ok())
        return st;
    int64_t nLength = 0;
    platform::Status st = disk.ReadFile(file.sPath, kMaxSettingsBytes, file.sContent, nLength);
    if (st.IsNotFound())
        return platform::Status::Ok();
    if (!st.ok())
        return st;
    if (nLength > kMaxSettingsBytes)
        return platform::Status::Error("read settings", file.sPath, "the file is too large");
    file.bExists = true;
    file.nMode = nMode;
    return platform::Status::Ok();
}

platform::Status StoreSettingsFile(platform::FileWrites& disk, const SettingsFile& file,
                                   std::string_view sNew)
{
    if (file.bExists && sNew == file.sContent)
        return platform::Status::Ok();
    if (static_cast<int64_t>(sNew.size()) > kMaxSettingsBytes)
        return platform::Status::Error("write settings", file.sPath,
                                       "the rewritten file would be larger than 16 MiB");
    return platform::ReplaceFile(disk, file.sPath, sNew, file.nMode);
}

} // namespace settings
