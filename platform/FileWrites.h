#pragma once
// Writing files whole: the steps of a replacement (a new file, a rename over the old one, the
// removal of what a failed or dead writer left). ReplaceFile (FileSystem.h) puts them together.

#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileWrites
{
public:
    virtual ~FileWrites() = default;

    // Creates sPath, which must not exist yet (no link is followed), writes sContent, flushes it
    // to the disk and closes it, holding an advisory lock on it (flock) from its creation to its
    // close. A name that is taken gives an Exists status and is left alone, and a failure to
    // create names the operation "create": nothing was made then. On a later failure the
    // partly written file is removed. The file gets the permission bits nMode when given
    // (exactly, whatever the umask; taken before anything is written), else 0644 less the umask.
    virtual Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                                std::optional<uint32_t> nMode = std::nullopt)
        = 0;

    // Renames sFrom to sTo, replacing sTo (a link at sTo is replaced, not followed).
    virtual Status Rename(const std::string& sFrom, const std::string& sTo) = 0;

    // Deletes the file or link at sPath itself; NotFound when there is none.
    virtual Status RemoveFile(const std::string& sPath) = 0;

    // Removes the files of sDir whose names are sPrefix followed by nSuffix letters, digits,
    // "-" or "_", and that a writer left behind when it died: regular files of this user, not
    // locked (see WriteNewFile), last written at least nMinAgeSeconds ago. Only in a folder of
    // this user's that no one else may write to; elsewhere nothing is removed.
    virtual void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                       size_t nSuffix, int64_t nMinAgeSeconds)
        = 0;
};

} // namespace platform
