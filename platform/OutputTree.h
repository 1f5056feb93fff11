#pragma once
// A folder that receives files at paths below it, for one user: files and the folders between
// them are created below the root only through folders this user owns, and no symbolic link
// found below the root is followed, so that a link planted there cannot send a file elsewhere.
// Thread-safe once opened: files may be written from several threads at once.

#include "platform/FileWrites.h"
#include "platform/Status.h"

#include <string>
#include <string_view>

namespace platform {

class OutputTree
{
public:
    // Files are written whole through files (see ReplaceFile).
    explicit OutputTree(FileWrites& files) : mFiles(files) { }
    ~OutputTree();
    OutputTree(const OutputTree&) = delete;
    OutputTree& operator=(const OutputTree&) = delete;

    // Opens sRoot, creating it and its missing parents (mode 0755 less the umask) first. Fails
    // when it is no folder, when it belongs to another user, or when a link on the way to it is
    // one that TrustedPath.h does not follow (another user's, or one in a folder others may
    // write to).
    Status Open(const std::string& sRoot);

    // Writes sContent as the file at sRelative ("a/b/c.txt": no "." or ".." parts) below the
    // root, creating the folders between, and replacing a file that is there as
    // ReplaceFile does. Fails when a folder on the way is a link, no folder, or another
    // user's.
    Status Write(const std::string& sRelative, std::string_view sContent) const;

private:
    FileWrites& mFiles;
    std::string mRoot;
    int mFd = -1;
};

} // namespace platform
