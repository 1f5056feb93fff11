#pragma once
// The names of the temporary files a whole file is written to before it is renamed over the
// old one: ".NAME.tmp-" and a random part, hidden so that a file manager does not show it for
// the moment it exists. NAME is shortened (at its end) where the whole would not fit in a name
// of the system's limit, so that a temporary is possible beside every name that fits; the
// random part is kept whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The part of a temporary's name that no one can foresee: 12 characters of 6 random bits each.
inline constexpr size_t kTemporaryRandomLength = 12;

// The 64 characters of a temporary's random part.
inline constexpr std::string_view kTemporaryCharacters
    = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// A temporary younger than this is never taken for a dead writer's, locked or not: it covers the
// moments between its creation and its lock, and between its close and its rename.
inline constexpr int64_t kTemporaryDeadAfterSeconds = 60;

// The longest name a folder of Linux's file systems holds, in bytes.
inline constexpr size_t kMaxNameBytes = 255;

// ".NAME.tmp-" for the file sName, NAME shortened to fit (see above).
std::string TemporaryPrefix(std::string_view sName);

// A fresh random part; throws when the system gives no random numbers.
std::string TemporaryRandomPart();

} // namespace platform
