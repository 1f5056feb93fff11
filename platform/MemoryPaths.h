#pragma once
// The parts of the memory disk's absolute paths.

#include <deque>
#include <string>

namespace platform::memory_paths {

// The non-empty parts between the slashes of sPath ("." and ".." among them).
std::deque<std::string> Parts(const std::string& sPath);

// The folder of sPath ("/" for one in the root).
std::string ParentOf(const std::string& sPath);

// sName in the folder sFolder.
std::string Child(const std::string& sFolder, const std::string& sName);

} // namespace platform::memory_paths
