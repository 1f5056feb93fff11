#pragma once
// Where a path really leads: the absolute path of an existing file or folder with every link,
// "." and ".." resolved, or nothing when the path cannot be resolved.

#include <optional>
#include <string>

namespace platform {

class RealPaths
{
public:
    virtual ~RealPaths() = default;

    virtual std::optional<std::string> RealPathOf(const std::string& sPath) = 0;
};

} // namespace platform
