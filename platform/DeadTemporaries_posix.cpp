/*
 * Deletes from one folder the regular files whose names fit, that the effective user owns, that
 * are old enough and that nobody else holds locked. Each is judged through an open descriptor and
 * only then unlinked by name. Failures are silent: what cannot be checked stays.
 */
#include "platform/DeadTemporaries.h"

#include "platform/OwnedFd.h"
#include "platform/TemporaryName.h"

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

void RemoveDeadTemporariesIn(int nFolder, const std::string& sPrefix, size_t nSuffix,
                             int64_t nMinAgeSeconds)
{
    // Reopening "." yields a descriptor that can be listed even when nFolder is O_PATH.
    OwnedFd dir(::openat(nFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st;
    // In a folder others may write to, a file that looks like ours may be theirs.
    if (dir.get() < 0 || ::fstat(dir.get(), &st) != 0 || st.st_uid != ::geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return;
    // closedir closes the descriptor it was given, so it gets a duplicate and dir stays usable.
    DIR* listing = ::fdopendir(::dup(dir.get()));
    if (!listing)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.size() != sPrefix.size() + nSuffix || name.substr(0, sPrefix.size()) != sPrefix
            || name.find_first_not_of(kTemporaryCharacters, sPrefix.size()) != name.npos)
            continue;
        // O_NONBLOCK keeps a FIFO with a fitting name from blocking the open.
        OwnedFd file(::openat(dir.get(), entry->d_name,
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat fileSt;
        // With a minimum of 60, an age of 59 seconds is skipped; the lock attempt never waits.
        if (file.get() < 0 || ::fstat(file.get(), &fileSt) != 0 || !S_ISREG(fileSt.st_mode)
            || fileSt.st_uid != ::geteuid() || now - fileSt.st_mtime < nMinAgeSeconds
            || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still the file that was looked at, not one renamed into its place meanwhile.
        struct stat nameSt;
        if (::fstatat(dir.get(), entry->d_name, &nameSt, AT_SYMLINK_NOFOLLOW) == 0
            && nameSt.st_dev == fileSt.st_dev && nameSt.st_ino == fileSt.st_ino)
            ::unlinkat(dir.get(), entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace platform
