/*
 * Turns errno values into a Status and a Status into text. ENOENT and EEXIST get codes of their
 * own, so callers can tell them apart through IsNotFound and IsExists; other values become Error.
 */
#include "platform/Status.h"

#include <cerrno>
#include <cstring>

namespace platform {

Status Status::FromErrno(int nErrno, std::string sOperation, std::string sPath)
{
    std::string sReason = std::strerror(nErrno);
    if (nErrno == ENOENT)
        return NotFound(std::move(sOperation), std::move(sPath), std::move(sReason));
    if (nErrno == EEXIST)
        return Exists(std::move(sOperation), std::move(sPath), std::move(sReason));
    return Error(std::move(sOperation), std::move(sPath), std::move(sReason));
}

std::string Status::ToString() const
{
    if (ok())
        return "OK";
    return mOperation + " '" + mPath + "': " + mReason;
}

} // namespace platform
