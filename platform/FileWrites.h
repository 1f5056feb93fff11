#pragma once
// Writing files whole: the steps of a replacement (a new file, a rename over the old one, the
// removal of what a failed or dead writer left) and the facts of the file replaced, which
// ReplaceFile puts together.

#include "platform/PathFacts.h"
#include "platform/Status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FileWrites : public EntryFacts
{
public:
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

// Never loses a file: writes sContent to a new temporary file beside sPath, flushes and closes
// it, then renames it over sPath. On any failure the temporary file is removed and the old file
// at sPath stays as it was; the error names sPath and the cause. nMode: the permission bits of
// the new file, as for WriteNewFile; when not given, those of the regular file replaced (a
// private 0600 file stays private), else 0644 less the umask.
//
// Owner. The new file keeps the owner and group of the file it replaces: root gives them to it;
// another user cannot give a file away, so a file of someone else's is refused (and left as it
// is) rather than silently made the user's. The group is kept where the user may give it.
//
// The temporary is named as TemporaryPrefix says, created only when the name is free and
// retried with another random part when it is taken; a file found under such a name is never
// written, followed or removed. Before it writes, ReplaceFile removes the temporaries of sPath
// that earlier writers left when they died (see RemoveDeadTemporaries): a live writer holds its
// lock, and a temporary younger than a minute is left alone as well.
Status ReplaceFile(FileWrites& files, const std::string& sPath, std::string_view sContent,
                   std::optional<uint32_t> nMode = std::nullopt);

} // namespace platform
