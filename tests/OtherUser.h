#pragma once
// Another user for tests of who owns what: "nobody", whose files root can make by chown. A test
// that needs one runs only as root and is skipped with that reason otherwise.

#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// The user id of "nobody"; -1 when there is no such user.
inline uid_t OtherUser()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : static_cast<uid_t>(-1);
}

// Why a test of another user's files cannot run here; empty when it can.
inline std::string NoOtherUser()
{
    if (::geteuid() != 0)
        return "making a file of another user needs root";
    if (OtherUser() == static_cast<uid_t>(-1))
        return "there is no user nobody";
    return {};
}

// Gives sPath (a link itself, not followed) to the other user.
inline bool GiveToOtherUser(const std::string& sPath)
{
    return ::lchown(sPath.c_str(), OtherUser(), static_cast<gid_t>(-1)) == 0;
}

} // namespace testing_support
