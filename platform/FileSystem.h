#pragma once
// The file operations the program needs, behind one interface so that tests can put a fake or a
// fault-injecting wrapper in place of the real file system (see ScopedFileSystem).
//
// Paths are byte texts, taken literally: no wildcard, no quoting, no case folding.

#include "platform/ContentBlock.h"
#include "platform/Status.h"
#include "platform/TemporaryName.h"

#include <cstdint>
#include <optional>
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

    // What the path itself is, a symbolic link not followed (a link is Other).
    virtual FileKind EntryKindOf(const std::string& sPath) = 0;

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

    // Opens the existing sPath for writing (links followed, nothing created), empties it when it
    // is a regular file, and writes sContent to it.
    virtual Status WriteInPlace(const std::string& sPath, std::string_view sContent) = 0;

    // Deletes the file or link at sPath itself; NotFound when there is none.
    virtual Status RemoveFile(const std::string& sPath) = 0;

    // Creates the folder and its missing parents, each made for this user alone (exactly 0700,
    // whatever the umask, as the base directory rules ask) and only inside a folder of this
    // user's own that others may not write to: nothing is ever made in another user's home.
    // Links on the way are followed only as TrustedPath.h says.
    virtual Status CreateDirectories(const std::string& sPath) = 0;

    // Ok when sPath is a folder of this user's own that no one else can steer: a real folder,
    // not a link, owned by this user, not writable by others (a group that is the user's own
    // private group does not count, see OthersMayWrite), in a parent folder that others cannot
    // rename it in (one that only its owner may write to, or a sticky one such as /tmp).
    // Otherwise an error saying which of these fails.
    virtual Status CheckOwnFolder(const std::string& sPath) = 0;

    // True when sPath is a folder in which this process may create files.
    virtual bool IsWritableDirectory(const std::string& sPath) = 0;

    // Removes the files of sDir whose names are sPrefix followed by nSuffix letters, digits,
    // "-" or "_", and that a writer left behind when it died: regular files of this user, not
    // locked (see WriteNewFile), last written at least nMinAgeSeconds ago. Only in a folder of
    // this user's that no one else may write to; elsewhere nothing is removed.
    virtual void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix,
                                       size_t nSuffix, int64_t nMinAgeSeconds)
        = 0;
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
Status ReplaceFile(const std::string& sPath, std::string_view sContent,
                   std::optional<uint32_t> nMode = std::nullopt);

// The folder part of a path ("." when it has none).
std::string DirectoryOf(const std::string& sPath);

} // namespace platform
