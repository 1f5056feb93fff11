#pragma once
// The program's test whether a path names an existing file that may be analysed.

#include "platform/PathKinds.h"

#include <string>

namespace platform {

// Blanks (code 32) around the path are ignored. False for an empty path, one beginning with ":"
// or "\", anything that is not a regular file (links are followed: folders, devices, pipes,
// sockets give false), a file whose own name begins with "." (a hidden file), and on any
// failure. Wildcard characters are taken literally.
bool FileExists(PathKinds& paths, std::string sPath);

} // namespace platform
