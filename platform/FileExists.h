#pragma once
// The program's test whether a path names an existing file that may be analysed.

#include "platform/PathKinds.h"

#include <string>
#include <string_view>

namespace platform {

// Blanks (code 32) around the path are ignored. False for an empty path, one beginning with ":"
// or "\", anything that is not a regular file (links are followed: folders, devices, pipes,
// sockets give false), a file whose own name begins with "." (a hidden file), and on any
// failure. Wildcard characters are taken literally. The window's test of a path it is handed.
bool FileExists(PathKinds& paths, std::string sPath);

// The same test of the path exactly as named, blanks around it included: a file whose name
// begins or ends with a blank is found. The test of the paths a user names to linzor-report or
// to the Python module.
bool FileExistsAsNamed(PathKinds& paths, std::string_view sPath);

// The part of FileExistsAsNamed that the path's spelling answers: false when no kind of what it
// names could make it found (empty, beginning with ":" or "\", a hidden file's name).
bool MayNameAFile(std::string_view sPath);

} // namespace platform
