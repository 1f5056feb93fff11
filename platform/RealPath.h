#pragma once
// The absolute path of an existing file or folder with every link, "." and ".." resolved, or
// nothing when the path cannot be resolved.

#include <optional>
#include <string>

namespace platform {

std::optional<std::string> RealPathOf(const std::string& sPath);

} // namespace platform
