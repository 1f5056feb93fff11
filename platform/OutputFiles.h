#pragma once
// What a command writes as a stream of bytes: a file replaced whole (ReplacedFile), the file a
// user names for the output (OutputStream, for -o), and a folder that receives a tree of files
// (OutputFolder, for --output-dir). On the real disk these are FileReplacement, OutputFile and
// OutputTree, each held by descriptors; their headers say exactly how links, owners and modes
// are treated.

#include "platform/ByteSink.h"
#include "platform/Status.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Bytes written in place of an old file: they go to a temporary beside it, and only Commit puts
// them in its place. Until then, and whenever a step fails, the old file stays as it was; a
// replacement neither committed nor abandoned is abandoned when it goes. The new file keeps the
// permission bits and owner of the regular file it replaces (see FileReplacement.h).
class ReplacedFile : public ByteSink
{
public:
    // Why a write failed; Ok while none did.
    virtual const Status& Problem() const = 0;
    // Puts the bytes written in place of the old file. On failure the old file stays; the error
    // names the file and the cause.
    virtual Status Commit() = 0;
    // Drops what was written; the old file stays as it was.
    virtual void Abandon() = 0;
};

// The output a user names (see OutputFile.h): a regular file or a free name is replaced whole
// at Finish, a device or a pipe of the user's own is written in place.
class OutputStream : public ByteSink
{
public:
    // Ends the output: a replacement is put in place of the old file. The first failure of any
    // write, or of the end, naming the path and the cause.
    virtual Status Finish() = 0;
    // The old file stays as it was; nothing more is written.
    virtual void Abandon() = 0;
};

// A folder that receives files at paths below it, for one user: no symbolic link found below it
// is followed, and nothing is written into a folder of another user (see OutputTree.h).
// Thread-safe: files may be written from several threads at once.
class OutputFolder
{
public:
    virtual ~OutputFolder() = default;

    // Writes sContent as the file at sRelative ("a/b/c.txt": no "." or ".." parts, no NUL byte)
    // below the folder, creating the folders between, replacing a file that is there as ReplaceFile
    // does.
    virtual Status Write(const std::string& sRelative, std::string_view sContent) const = 0;

    // Writes the file at sRelative as Write does, its content written by write piece by piece
    // into a replacement, so that it never stands whole in memory; the old file is replaced
    // only when write succeeded (false: the sink failed).
    virtual Status WriteFrom(const std::string& sRelative,
                             const std::function<bool(ByteSink& sink)>& write) const = 0;
};

class OutputFiles
{
public:
    virtual ~OutputFiles() = default;

    // Starts replacing the file sPath: the temporary goes into the folder of sPath (reached as
    // any open reaches it), and Commit renames it over the last name (a link there is
    // replaced, not followed).
    virtual Status OpenReplacement(const std::string& sPath, std::unique_ptr<ReplacedFile>& file)
        = 0;

    // Decides how the output sPath is written and opens it; an error says why it is refused.
    virtual Status OpenOutput(const std::string& sPath, std::unique_ptr<OutputStream>& output) = 0;

    // Opens the folder sRoot for files below it, creating it and its missing parents first; an
    // error when it is no folder, belongs to another user, or a link on the way is one that
    // TrustedPath.h does not follow.
    virtual Status OpenOutputFolder(const std::string& sRoot, std::unique_ptr<OutputFolder>& folder)
        = 0;
};

} // namespace platform
