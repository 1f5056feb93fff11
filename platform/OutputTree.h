#pragma once
// The real disk's OutputFolder (OutputFiles.h). A folder that receives files at paths below it,
// for one user: files and the folders between them are created below the root only through folders
// this user owns, and no symbolic link found below the root is followed, so that a link planted
// there cannot send a file elsewhere. Thread-safe once opened: files may be written from several
// threads at once.

#include "platform/ByteSink.h"
#include "platform/FileWrites.h"
#include "platform/OutputFiles.h"
#include "platform/Status.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class OutputTree final : public OutputFolder
{
public:
    // Files are written whole through files (see ReplaceFile).
    explicit OutputTree(FileWrites& files) : mFiles(files) { }
    ~OutputTree() override;
    OutputTree(const OutputTree&) = delete;
    OutputTree& operator=(const OutputTree&) = delete;

    // Opens sRoot, creating it and its missing parents (mode 0755 less the umask) first. Fails
    // when it is no folder, when it belongs to another user, or when a link on the way to it is
    // one that TrustedPath.h does not follow (another user's, or one in a folder others may
    // write to).
    Status Open(const std::string& sRoot);

    // Writes sContent as the file at sRelative ("a/b/c.txt": no "." or ".." parts, no NUL byte)
    // below the root, creating the folders between, and replacing a file that is there as
    // ReplaceFile does. Fails when a folder on the way is a link, no folder, or another
    // user's.
    Status Write(const std::string& sRelative, std::string_view sContent) const override;

    // Writes the file at sRelative as Write does, its content written by write piece by piece
    // straight into a temporary beside it (FileReplacement), so that it never stands whole in
    // memory; the old file is replaced only when write succeeded (false: the sink failed).
    Status WriteFrom(const std::string& sRelative,
                     const std::function<bool(ByteSink& sink)>& write) const override;

private:
    // Opens the folders of sRelative below the root, creating the missing ones, as Write says:
    // nFolder gets a descriptor of the last (the caller closes it), sName the file's name.
    Status OpenFolderOf(const std::string& sRelative, int& nFolder, std::string& sName) const;

    FileWrites& mFiles;
    std::string mRoot;
    int mFd = -1;
};

} // namespace platform
