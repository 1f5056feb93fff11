#pragma once
// The absolute form of a path, for handing it to another process, whose current folder is not
// ours: a program started by us, or the running instance of the program.

#include <string>

namespace platform {

// sPath itself when it begins with "/" or is empty; else the current folder, "/" and sPath
// (nothing resolved, no link followed: "." and ".." stay as they are). When the current folder
// cannot be had (it was removed), sPath unchanged.
std::string AbsolutePath(const std::string& sPath);

} // namespace platform
