#include "platform/OwnerRules.h"

#include <sys/stat.h>

namespace platform {

namespace {

bool Sticky(const EntryOwner& folder)
{
    return (folder.nMode & S_ISVTX) != 0;
}

} // namespace

bool OthersMayWriteTo(const EntryOwner& folder)
{
    if ((folder.nMode & S_IWOTH) != 0)
        return true;
    return (folder.nMode & S_IWGRP) != 0 && !folder.bGroupPrivate;
}

const char* LinkRefusal(uint32_t nLinkOwner, const EntryOwner& folder, uint32_t nUser)
{
    if (nLinkOwner != nUser && nLinkOwner != 0)
        return "a link of another user is not followed";
    if (OthersMayWriteTo(folder) && !Sticky(folder))
        return "a link in a folder others may write to is not followed";
    return nullptr;
}

const char* FolderMakingRefusal(const EntryOwner& parent, uint32_t nUser)
{
    // In a sticky folder of the user's or root's, no one else may rename or remove the new one.
    const bool bSticky = Sticky(parent) && (parent.nOwner == nUser || parent.nOwner == 0);
    if (parent.nOwner != nUser && !bSticky)
        return "the folder it would be in belongs to another user";
    if (OthersMayWriteTo(parent) && !bSticky)
        return "others may write to the folder it would be in";
    return nullptr;
}

const char* OwnFolderRefusal(const EntryOwner& folder, const EntryOwner& parent, uint32_t nUser)
{
    if (folder.nOwner != nUser)
        return "it belongs to another user";
    if (OthersMayWriteTo(folder))
        return "others may write to it";
    // The owner of the parent may always rename what is in it; others only where it is
    // writable for them and not sticky.
    const bool bForeignParent = parent.nOwner != nUser && parent.nOwner != 0;
    const bool bSharedParent = OthersMayWriteTo(parent) && !Sticky(parent);
    if (bForeignParent || bSharedParent)
        return "others may replace it: they may write to the folder it is in";
    return nullptr;
}

} // namespace platform
