/*
 * Fallbacks for a disk that implements only ReadFile: content passes through a temporary string,
 * and listed reads are declined.
 */
#include "platform/PageFiles.h"

#include <algorithm>

namespace platform {

Status PageFiles::ReadContent(const std::string& sPath, int64_t nMaxBytes, ContentBlock& content,
                              int64_t& nLength)
{
    std::string sContent;
    Status st = ReadFile(sPath, nMaxBytes, sContent, nLength);
    // Runs after a failed read too, so an earlier file's bytes do not linger.
    content.Resize(sContent.size());
    std::copy(sContent.begin(), sContent.end(), content.begin());
    return st;
}

Status PageFiles::ReadListedContent(const std::string&, int64_t, ContentBlock&, int64_t&,
                                    bool& bRead)
{
    bRead = false;
    return Status::Ok();
}

} // namespace platform
