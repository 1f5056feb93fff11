#pragma once
// The rules of who may steer a name, decided on the facts of the entries alone: one place for
// the link, folder and owner rules that the trusted walk (TrustedPath.h) and the real disk's
// folder checks apply. A refusal is a reason in words; nullptr allows.

#include <cstdint>

namespace platform {

// Who owns an entry and its permission bits (sticky bit included).
struct EntryOwner
{
    uint32_t nOwner = 0;
    uint32_t nMode = 0;
    bool bGroupPrivate = false; // its group is the user's own private group
};

// Others than the user may write to the folder: its bits let everyone, or a group that is not
// the user's private group.
bool OthersMayWriteTo(const EntryOwner& folder);

// Why a link of nLinkOwner in folder is not followed by nUser: it is not the user's or root's,
// or others may swap it (they may write to its folder, and that folder is not sticky).
const char* LinkRefusal(uint32_t nLinkOwner, const EntryOwner& folder, uint32_t nUser);

// Why nUser makes no new folder in parent: only in a folder of the user's own that others may
// not write to, or a sticky one of the user's or root's (as /tmp).
const char* FolderMakingRefusal(const EntryOwner& parent, uint32_t nUser);

// Why the real folder folder, in parent, is not one of nUser's own that no one else can steer:
// another user's, writable by others, or in a folder where others may rename it.
const char* OwnFolderRefusal(const EntryOwner& folder, const EntryOwner& parent, uint32_t nUser);

} // namespace platform
