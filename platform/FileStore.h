#pragma once
// The program's own files, read and replaced whole in folders of the user's own: the report
// log.txt, the settings file, the remote cache, and the folders they are kept in.

#include "platform/FileWrites.h"
#include "platform/OwnFolders.h"
#include "platform/PageFiles.h"

namespace platform {

class FileStore : public PageFiles, public FileWrites, public OwnFolders
{
};

} // namespace platform
