#include "platform/ProgramInfo.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace platform {

const std::string& ProductName()
{
    static const std::string name = "Linzor";
    return name;
}

int VersionMajor()
{
    return LINZOR_VERSION_MAJOR;
}

int VersionMinor()
{
    return LINZOR_VERSION_MINOR;
}

std::string ExecutableFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return exe.parent_path().string();
}

std::string HomeFolder()
{
    // A relative HOME is no home (it would name a folder below wherever the program started);
    // it is ignored as the base directory rules ignore a relative XDG variable.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

std::string UserFolderBelow(const char* sVariable, const std::string& sBelowHome)
{
    const char* xdg = std::getenv(sVariable);
    // A relative XDG variable is invalid and is ignored, as the base directory rules say.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + ProductName();
    const std::string sHome = HomeFolder();
    if (sHome.empty())
        return {};
    return sHome + "/" + sBelowHome + "/" + ProductName();
}

std::string UserDataFolder()
{
    return UserFolderBelow("XDG_DATA_HOME", ".local/share");
}

bool IsInstalledCopy(PathKinds& paths, const std::string& sExeFolder)
{
    return paths.KindOf(sExeFolder + "/" + LINZOR_INSTALL_MARKER) == FileKind::Regular;
}

Status FindProgramFolder(FileStore& fs, std::string& sFolder)
{
    sFolder.clear();
    const std::string sExe = ExecutableFolder();
    // Even as root, an installed copy never writes into the system's folders.
    if (!sExe.empty() && !IsInstalledCopy(fs, sExe) && fs.IsWritableDirectory(sExe)
        && fs.CheckOwnFolder(sExe).ok()) {
        sFolder = sExe;
        return Status::Ok();
    }
    const std::string sUser = UserDataFolder();
    if (sUser.empty())
        return Status::Error("find folder", "~/.local/share/" + ProductName(),
                             "neither XDG_DATA_HOME nor HOME names a home folder");
    if (Status st = fs.CreateDirectories(sUser); !st.ok())
        return st.WithPath(sUser);
    if (Status st = fs.CheckOwnFolder(sUser); !st.ok())
        return st;
    sFolder = sUser;
    return Status::Ok();
}

std::string ProgramFolder(FileStore& disk)
{
    std::string sFolder;
    (void)FindProgramFolder(disk, sFolder);
    return sFolder;
}

} // namespace platform
