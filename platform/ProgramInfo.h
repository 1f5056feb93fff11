#pragma once
// Facts about the running program.

#include <string>

namespace platform {

// "Linzor".
const std::string& ProductName();
int VersionMajor();
int VersionMinor();

// The folder in which the program keeps "log.txt" and its settings file, without a trailing
// "/": the folder of the running executable when this user may create files in it; otherwise
// the per-user folder $XDG_DATA_HOME/Linzor (default ~/.local/share/Linzor), created when
// needed. Empty only when neither can be had.
std::string ProgramFolder();

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// The per-user data folder for the program; not created.
std::string UserDataFolder();

} // namespace platform
