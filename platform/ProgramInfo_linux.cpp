#include "platform/ProgramInfo.h"

#include "platform/FileSystem.h"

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

std::string UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base directory rules say.
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + ProductName();
    const char* home = std::getenv("HOME");
    std::string sHome = home && home[0] ? home : "";
    if (sHome.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            sHome = pw->pw_dir;
    }
    if (sHome.empty())
        return {};
    return sHome + "/.local/share/" + ProductName();
}

bool IsInstalledCopy(const std::string& sExeFolder)
{
    return Fs().KindOf(sExeFolder + "/" + LINZOR_INSTALL_MARKER) == FileKind::Regular;
}

Status FindProgramFolder(std::string& sFolder)
{
    sFolder.clear();
    FileSystem& fs = Fs();
    const std::string sExe = ExecutableFolder();
    // Even as root, an installed copy never writes into the system's folders.
    if (!sExe.empty() && !IsInstalledCopy(sExe) && fs.IsWritableDirectory(sExe)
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

std::string ProgramFolder()
{
    std::string sFolder;
    (void)FindProgramFolder(sFolder);
    return sFolder;
}

} // namespace platform
