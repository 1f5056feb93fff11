// Single entries of the settings file, through the private-profile layer.
//
// Every text goes to that layer as a NUL-ended text would: it ends at its first NUL. Every value
// passes through mBuffer, whose 260 characters (the NUL included) limit a value to 259
// characters both ways.

#include "settings/IniAccess.h"

#include "settings/PrivateProfile.h"
#include "text/Text.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace {

// The text as far as a NUL-ended copy of it reaches.
std::string_view UpToNul(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

} // namespace

std::string IniAccess::ReadEntry(std::string Section, std::string Key, std::string Default)
{
    // The layer's result is not examined: a missing or unreadable file gives the default.
    (void)settings::GetPrivateProfileString(mDisk, UpToNul(Section), UpToNul(Key), UpToNul(Default),
                                            std::span<char>(mBuffer.data(), mBuffer.size()),
                                            std::string(UpToNul(mIniFile)));
    return std::string(text::TrimBlanks(UpToNul(mBuffer)));
}

void IniAccess::WriteEntry(std::string Section, std::string Key, std::string Value)
{
    const size_t nKeep = std::min(Value.size(), mBuffer.size() - 1);
    mBuffer.replace(0, nKeep, Value, 0, nKeep);
    mBuffer[nKeep] = '\0';
    std::fill(mBuffer.begin() + static_cast<std::ptrdiff_t>(nKeep) + 1, mBuffer.end(), ' ');
    // A write that cannot be carried out is lost; the file keeps its old content.
    (void)settings::WritePrivateProfileString(mDisk, UpToNul(Section), UpToNul(Key),
                                              UpToNul(mBuffer), std::string(UpToNul(mIniFile)));
}

void IniAccess::ClearSection(std::string Section)
{
    (void)settings::WritePrivateProfileSection(mDisk, UpToNul(Section), std::string_view("\0\0", 2),
                                               std::string(UpToNul(mIniFile)));
}
