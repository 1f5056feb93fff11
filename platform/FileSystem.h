#pragma once
// The file operations the program needs, behind one interface so that tests can put a fake or a
// fault-injecting wrapper in place of the real file system (see ScopedFileSystem).
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include "platform/ContentBlock.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class FileKind { Missing, Regular, Directory, Other };

class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // What the path names, symbolic links followed. Missing also when it cannot be examined.
    virtual FileKind KindOf(const std::string& sPath) = 0;

    // Opens sPath for reading and sets nLength to its true length in bytes. When nLength is at
    // most nMaxBytes, reads the whole file into sContent (otherwise sContent is left empty).
    // A file that shrinks while it is read is an error; one that grows is read to nLength.
    virtual Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                            int64_t& nLength)
        = 0;

    // ReadFile into a content block: the same answers, without a copy and without clearing the
    // block first. What content held goes; its memory is used again when large enough. The real
    // file system reads straight into the block; others need only ReadFile, which this calls by
    // default.
    virtual Status ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                               int64_t& nLength);

    // Creates sPath, which must not exist yet (no link is followed), writes sContent, flushes it
    // to the disk and closes it. On failure the partly written file is removed.
    virtual Status WriteNewFile(const std::string& sPath, std::string_view sContent) = 0;

    // Renames sFrom to sTo, replacing sTo (a link at sTo is replaced, not followed).
    virtual Status Rename(const std::string& sFrom, const std::string& sTo) = 0;

    // Renames sFrom to sTo; refused with an error when sTo exists.
    virtual Status RenameNoReplace(const std::string& sFrom, const std::string& sTo) = 0;

    // Deletes the file or link at sPath itself; NotFound when there is none.
    virtual Status RemoveFile(const std::string& sPath) = 0;

    // Creates the folder and its missing parents.
    virtual Status CreateDirectories(const std::string& sPath) = 0;

    // True when sPath is a folder in which this process may create files.
    virtual bool IsWritableDirectory(const std::string& sPath) = 0;
};

// The file system in use: the real one, unless a test has put another in place.
FileSystem& Fs();

// The real file system of the operating system.
FileSystem& RealFileSystem();

// Puts another file system in place for the lifetime of this object (tests only; not nestable
// across threads).
class ScopedFileSystem
{
public:
    explicit ScopedFileSystem(FileSystem& fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* mPrevious;
};

// Never loses a file: writes sContent to a new temporary file beside sPath, flushes and closes
// it, then renames it over sPath. On any failure the temporary file is removed and the old file
// at sPath stays as it was.
Status ReplaceFile(const std::string& sPath, std::string_view sContent);

// The folder part of a path ("." when it has none).
std::string DirectoryOf(const std::string& sPath);

} // namespace platform
