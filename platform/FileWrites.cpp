#include "platform/FileWrites.h"

#include "platform/TemporaryName.h"
#include "text/PathText.h"

#include <cstdint>
#include <exception>

namespace platform {

namespace {

constexpr int kAttempts = 100;

} // namespace

Status ReplaceFile(FileWrites& fs, const std::string& sPath, std::string_view sContent,
                   std::optional<uint32_t> nMode)
{
    const std::string sDir = text::DirectoryOf(sPath);
    const std::string_view sName = text::NameOf(sPath);
    // Hidden, so that a file manager does not show it for the moment it exists.
    const std::string sPrefix = TemporaryPrefix(sName);
    const PathFacts old = fs.FactsOf(sPath);
    const bool bOld = old.kind == FileKind::Regular && !old.bLink;
    const bool bOtherOwner = bOld && !old.bOwnedByUser;
    if (bOtherOwner && !fs.CanGiveFilesAway())
        return Status::Error("write", sPath,
                             "the file belongs to another user and would become this user's");
    if (bOld && !nMode)
        nMode = old.nMode & 0777;
    fs.RemoveDeadTemporaries(sDir, sPrefix, kTemporaryRandomLength, kTemporaryDeadAfterSeconds);

    Status st;
    std::string sTemp;
    for (int i = 0; i < kAttempts; ++i) {
        try {
            sTemp = (sDir == "/" ? "" : sDir) + "/" + sPrefix + TemporaryRandomPart();
        } catch (const std::exception& e) {
            return Status::Error("create", sPath, std::string("no random numbers: ") + e.what());
        }
        st = fs.WriteNewFile(sTemp, sContent, nMode);
        // A taken name belongs to someone else: it is left as it is, and another one is tried.
        if (!st.IsExists())
            break;
    }
    if (st.ok() && bOld)
        st = fs.GiveOwner(sTemp, old.nOwner, old.nGroup, bOtherOwner);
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

} // namespace platform
