#pragma once
// All of a text written to an open file descriptor, however many write calls it takes.

#include "platform/Status.h"

#include <string>
#include <string_view>

namespace platform {

// Writes every byte of sBytes to fd, again after a signal interrupts; the first failure is
// returned as a "write" problem of sShown (the path the user knows).
Status WriteAllTo(int fd, std::string_view sBytes, const std::string& sShown);

} // namespace platform
