/*
 * Tries the whole path in one call first and walks its folders only when the system answers
 * ENAMETOOLONG. The walk holds one folder descriptor at a time and opens the next stretch relative
 * to it. The last folder goes back to the caller, who owns it, makes the final call relative to it
 * and closes it.
 */
#include "platform/LongPath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Opens the folder holding the last part of a long sPath, stretch by stretch, and sets nLast to
// where that part begins. -1 with errno on failure.
int OpenFolderOfLong(const std::string& sPath, size_t& nLast)
{
    const size_t nSlash = sPath.rfind('/');
    // The last part is handed to a single call by itself, so it must fit one; without a "/" there
    // is nothing to split.
    if (nSlash == std::string::npos || sPath.size() - nSlash - 1 >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    nLast = nSlash + 1;
    int dir = ::open(sPath.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    size_t start = 0;
    while (dir >= 0 && start < nSlash) {
        // The longest stretch that fits, ending at a "/".
        size_t end = nSlash;
        // The limit counts the ending NUL, so a stretch has at most 4095 bytes: from start 0, a
        // "/" at index 4095 is the last usable end.
        if (end - start >= PATH_MAX) {
            end = sPath.rfind('/', start + PATH_MAX - 1);
            if (end == std::string::npos || end <= start) {
                ::close(dir);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const std::string sStretch = sPath.substr(start, end - start);
        const int next = sStretch.empty()
            ? ::dup(dir)
            : ::openat(dir, sStretch.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        // close may change errno, and the caller needs the reason why the next folder did not
        // open.
        const int nErr = errno;
        ::close(dir);
        dir = next;
        errno = nErr;
        start = end + 1;
    }
    return dir;
}

} // namespace

int OpenLongPath(const std::string& sPath, int nFlags)
{
    const int fd = ::open(sPath.c_str(), nFlags);
    if (fd >= 0 || errno != ENAMETOOLONG)
        return fd;
    size_t nLast = 0;
    const int dir = OpenFolderOfLong(sPath, nLast);
    if (dir < 0)
        return -1;
    const int result = ::openat(dir, sPath.c_str() + nLast, nFlags);
    const int nErr = errno;
    ::close(dir);
    errno = nErr;
    return result;
}

int StatLongPath(const std::string& sPath, struct stat& st, bool bFollow)
{
    const int r = bFollow ? ::stat(sPath.c_str(), &st) : ::lstat(sPath.c_str(), &st);
    if (r == 0 || errno != ENAMETOOLONG)
        return r;
    size_t nLast = 0;
    const int dir = OpenFolderOfLong(sPath, nLast);
    if (dir < 0)
        return -1;
    const int result
        = ::fstatat(dir, sPath.c_str() + nLast, &st, bFollow ? 0 : AT_SYMLINK_NOFOLLOW);
    const int nErr = errno;
    ::close(dir);
    errno = nErr;
    return result;
}

} // namespace platform
