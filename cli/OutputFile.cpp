/*
 * Hands the path and content to platform::ReplaceFile and returns its status unchanged.
 */
#include "cli/OutputFile.h"

#include "platform/FileSystem.h"

platform::Status WriteOutputFile(const std::string& sPath, std::string_view sContent)
{
    return platform::ReplaceFile(sPath, sContent);
}
