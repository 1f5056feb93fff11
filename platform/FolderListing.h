#pragma once
// Folders read entry by entry, for the walk of DirectoryWalk.h. A folder is held open while it
// is read, and the folders in it are opened from it, not by their paths: on the real disk
// through its descriptor, so that a folder renamed or swapped for a link while the walk runs
// changes nothing about what is read below it.

#include "platform/PathKinds.h"
#include "platform/Status.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// One folder, held open.
class FolderReader
{
public:
    virtual ~FolderReader() = default;

    // The same for every reader of one folder, however it was reached (the device and node of
    // the real disk): a folder reached twice through links is known again.
    using Identity = std::pair<uint64_t, uint64_t>;
    virtual Identity Id() const = 0;

    // Gives each entry but "." and ".." to each, in no particular order: its name, the kind of
    // what it leads to (a symbolic link followed: Regular, Directory or Other) and whether it is
    // a link. An entry gone since it was listed, and a link that leads nowhere, are passed over.
    // A failure to read ends the listing: the entries given so far stand, and the error names
    // the folder as it was opened.
    using EntryFunction = std::function<void(std::string_view sName, FileKind kind, bool bLink)>;
    virtual Status List(const EntryFunction& each) = 0;

    // Opens the folder sName of this one, from this one: a symbolic link is followed only when
    // bFollowLink (and leads to a folder), else it is refused. sPath names it in an error.
    virtual Status OpenFolder(const std::string& sName, bool bFollowLink, const std::string& sPath,
                              std::unique_ptr<FolderReader>& folder)
        = 0;
};

class FolderListing
{
public:
    virtual ~FolderListing() = default;

    // Opens the folder sPath, links on the way and at its end followed. An error ("read
    // folder", sPath and the reason) when it is missing, no folder, or cannot be read.
    virtual Status OpenFolder(const std::string& sPath, std::unique_ptr<FolderReader>& folder) = 0;
};

} // namespace platform
