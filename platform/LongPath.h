#pragma once
// Paths longer than the system's limit for one call (PATH_MAX, 4096 bytes), as a walk below a
// deep folder finds them: opened a stretch at a time, each stretch relative to the descriptor of
// the folder before it, so that the file is reached although no single call may name it whole.
// Links are followed as a single open of the whole path would follow them.

#include <string>
#include <sys/stat.h>

namespace platform {

// open(2) of sPath with nFlags (no O_CREAT); for a path too long for one call, through its
// folders as above. -1 with errno set on failure.
int OpenLongPath(const std::string& sPath, int nFlags);

// stat(2) (bFollow) or lstat(2) of sPath, long paths included; 0 or -1 with errno.
int StatLongPath(const std::string& sPath, struct stat& st, bool bFollow);

} // namespace platform
