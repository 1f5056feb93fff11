#pragma once
// Where the output named with -o goes: the one place that writes it.

#include "platform/Status.h"

#include <string>
#include <string_view>

// Writes sContent as the file sPath.
platform::Status WriteOutputFile(const std::string& sPath, std::string_view sContent);
