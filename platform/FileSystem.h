#pragma once
// The file layer, split by concern: reading files whole (PageFiles), writing them whole
// (FileWrites, ReplaceFile; in place and streamed: OutputFile, FileReplacement), questions about
// paths and owners (PathQuestions, PathFacts, TrustedPath) and folders (Folders, DirectoryWalk,
// OutputTree). Tests put a disk of their own in place of the real one.
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include "platform/FileWrites.h"
#include "platform/Folders.h"
#include "platform/PageFiles.h"
#include "platform/PathQuestions.h"
#include "platform/Status.h"
#include "platform/TemporaryName.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The whole disk as the program sees it: every concern in one object, which the real disk and
// the test disks implement; each user is handed the part it needs.
class FileSystem : public PageFiles, public FileWrites, public PathQuestions, public Folders
{
};

// The real disk of the operating system. Only the two programs' main functions (and tests of
// the real disk) name it; everything else is handed the part of it that it needs.
FileSystem& RealFileSystem();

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
