#pragma once
// Facts about the running program.

#include "platform/FileStore.h"
#include "platform/Status.h"

#include <string>

namespace platform {

// "Linzor".
const std::string& ProductName();
// The headless command's name, as it names itself in messages, in the SARIF log, in the
// requests of the remote check and in its cache file.
inline constexpr const char* kReportCommandName = "linzor-report";
int VersionMajor();
int VersionMinor();

// The folder in which the program keeps "log.txt" and its settings file, without a trailing
// "/". A copy that runs where it was built or unpacked keeps them beside itself, in the folder
// of the running executable, when that folder is this user's own (see CheckOwnFolder) and
// writable. An installed copy (see IsInstalledCopy), or one whose folder is not the user's own,
// keeps them in the per-user folder $XDG_DATA_HOME/Linzor (default ~/.local/share/Linzor),
// created for the user alone when it is missing, and used only when it is the user's own. On
// failure sFolder is empty and the status names the per-user folder and why it is refused.
Status FindProgramFolder(FileStore& disk, std::string& sFolder);

// FindProgramFolder's folder; empty when there is none.
std::string ProgramFolder(FileStore& disk);

// True when a copy installed by the build's install rules (cmake --install, a staged install
// for a package, the package itself) runs from sExeFolder: the install puts the marker
// <prefix>/share/linzor/installed beside its data, found from the program's bin folder.
bool IsInstalledCopy(PathKinds& paths, const std::string& sExeFolder);

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// The user's home: HOME when it is an absolute path, else the home of the effective user in the
// password database; empty when neither names one.
std::string HomeFolder();

// The program's per-user folder of one kind: $VARIABLE/Linzor when that variable is an absolute
// path, else HOME/BELOW/Linzor (see HomeFolder); empty when there is no home. Not created.
std::string UserFolderBelow(const char* sVariable, const std::string& sBelowHome);

// The per-user data folder for the program ($XDG_DATA_HOME/Linzor, ~/.local/share/Linzor); not
// created.
std::string UserDataFolder();

} // namespace platform
