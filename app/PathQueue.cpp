/*
 * Keeps the byte count in step with the queued paths.
 */
#include "app/PathQueue.h"

bool PathQueue::HasRoomFor(const std::string& sPath) const
{
    // Push keeps mBytes at or below mMaxBytes, so this unsigned subtraction cannot wrap.
    return Cost(sPath) <= mMaxBytes - mBytes;
}

bool PathQueue::Push(std::string sPath)
{
    if (!HasRoomFor(sPath))
        return false;
    mBytes += Cost(sPath);
    mPaths.push_back(std::move(sPath));
    return true;
}

std::string PathQueue::Pop()
{
    std::string sPath = std::move(mPaths.front());
    mPaths.pop_front();
    mBytes -= Cost(sPath);
    return sPath;
}
