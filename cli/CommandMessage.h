#pragma once
// The messages of linzor-report: one line each, the command's name first.

#include "platform/ProgramInfo.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {
class ByteSink;
}

inline constexpr const char* kCommandName = platform::kReportCommandName;

// "linzor-report: " and the parts, ended by a line end.
std::string MessageLine(std::initializer_list<std::string_view> parts);

// Writes MessageLine(parts) to err in one Write.
void Say(platform::ByteSink& err, std::initializer_list<std::string_view> parts);
