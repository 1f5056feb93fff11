#pragma once
// Reading the settings file whole and putting a new content in its place, for every operation
// that reaches the file itself (the entry layer and the section operations of IniAccess).
//
// Links. The settings file may be a symbolic link that the user made to keep the settings
// elsewhere. Such a link is followed, link after link (at most 8), both for reading and for
// writing: a rewrite replaces the file the link points to and keeps the link as it is, so the
// target's content is never copied beside the link. Every link on the way, in the folders of the
// path as at its end, must be one TrustedPath.h follows (the user's own or root's, in a folder
// others may not write to); at any other the file counts as unreadable (reads give their defaults)
// and is not written. A link of the user's that points to nothing is written through: the rewrite
// creates the file it points to.
//
// Owner. A rewrite keeps the owner of the file it replaces (root rewriting a user's file leaves
// it the user's); where it cannot, the file is left alone and the rewrite fails saying so.
//
// Mode. A rewrite gives the new file the permission bits of the file it replaces (a 0600 file
// stays 0600); a new file gets the usual 0644 less the umask.
//
// Size. A file larger than kMaxSettingsBytes is not read, and a rewrite that would produce one is
// refused (the file keeps its old content), so that whatever is written reads back.

#include "platform/FileStore.h"
#include "platform/FileWrites.h"
#include "platform/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

struct SettingsFile
{
    std::string sPath; // the file itself: the path named, or where the user's own link leads
    bool bExists = false;
    std::optional<uint32_t> nMode; // its permission bits when it exists
    std::string sContent; // empty when it does not exist
};

// Finds and reads the settings file named sPath. A missing file is no error (bExists false);
// a link that is not followed (see above), a chain of more than 8 links, a file too large, anything
// but a regular file, or a failed read is.
platform::Status LoadSettingsFile(platform::FileStore& disk, const std::string& sPath,
                                  SettingsFile& file);

// Puts sNew in place of the file's content in one rename (see above). Writes nothing when the
// file exists and already holds sNew.
platform::Status StoreSettingsFile(platform::FileWrites& disk, const SettingsFile& file,
                                   std::string_view sNew);

} // namespace settings
