#include "settings/IniAccess.h"

namespace {
// Every read and write goes through a transfer buffer of this many characters.
constexpr size_t kBufferSize = 260;
} // namespace

IniAccess::IniAccess(platform::FileStore& disk) : mDisk(disk), mBuffer(kBufferSize, ' ') { }

const std::string& IniAccess::IniFile() const
{
    return mIniFile;
}

void IniAccess::IniFile(std::string sFile)
{
    mIniFile = std::move(sFile);
}
