#pragma once
// Who may steer a path. The program writes only where no one but the user (and root, who may do
// anything anyway) decides where a name leads:
//
// - A symbolic link is followed only when it belongs to the user or to root, and when the folder
//   it is in may not be written by others (or is sticky, as /tmp: there only the link's owner
//   may replace it). A link of another user, or one that others may swap, ends the path: it is
//   refused with the reason, never followed. This holds for every link on the way, in the
//   folders of the path and in the text of each link followed.
// - "Others may write" a folder when its bits let everyone write, or its group while that group
//   is not the user's own private group (the group named like the user, the user's primary
//   group, with no other member listed).
//
// The path is walked through descriptors: each folder is opened from its parent without
// following a link (O_PATH | O_NOFOLLOW), so a folder renamed or swapped for a link while the
// walk runs changes nothing about where it ends. The result is the last folder, held open, and
// the last name in it.

#include "platform/OwnerRules.h"
#include "platform/Status.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace platform {

// True when others than this process's user may write to the folder whose facts are st.
bool OthersMayWrite(const struct stat& st);

// The owner facts of st, for the rules of OwnerRules.h.
EntryOwner OwnerOf(const struct stat& st);

// True when the folder of the group gid is this user's private group (see above).
bool IsPrivateGroup(gid_t gid);

// Missing folders made on the way (see ResolveTrustedPath).
struct FolderMaking
{
    bool bMake = false;
    // The bits of each new folder; exactly these, whatever the umask, when bExact (else less
    // the umask, as mkdir makes them).
    uint32_t nMode = 0755;
    bool bExact = false;
    // A folder is made only inside a folder of the user's own that others may not write to, or
    // a sticky one of the user's or root's (as /tmp, where no one else may rename it): a folder
    // of another user (a home that is not the user's) is never given a new folder.
    bool bOnlyInOwnFolders = true;
};

// The place a path leads to when only trusted links are followed.
class TrustedPlace
{
public:
    TrustedPlace() = default;
    ~TrustedPlace();
    TrustedPlace(TrustedPlace&& other) noexcept;
    TrustedPlace& operator=(TrustedPlace&& other) noexcept;
    TrustedPlace(const TrustedPlace&) = delete;
    TrustedPlace& operator=(const TrustedPlace&) = delete;

    // The open folder (an O_PATH descriptor) holding the last part of the path.
    int Folder() const { return mFolder; }
    // The last part's name in Folder(): never a link that was followed; "." when the path
    // names a folder itself (it ends in "/", "." or "..", or bFolder was asked).
    const std::string& Name() const { return mName; }
    // Whether the name exists, and its facts (a link not followed) when it does.
    bool Exists() const { return mExists; }
    const struct stat& Facts() const { return mFacts; }
    // Whether the path's last part was a link, followed to this place.
    bool ReachedThroughLink() const { return mThroughLink; }
    // "/proc/self/fd/N/NAME": a path the kernel resolves to exactly this place.
    std::string PinnedPath() const;
    std::string PinnedFolder() const;

private:
    friend Status ResolveTrustedPath(const std::string&, TrustedPlace&, bool, const FolderMaking&,
                                     int);
    int mFolder = -1;
    std::string mName;
    bool mExists = false;
    bool mThroughLink = false;
    struct stat mFacts = {};
};

// Walks sPath (see above). bFolder: the path names a folder, which is then held open itself
// (Name() "."), made when missing and making is asked. An error names the part refused and why:
// a link of another user or in a shared folder, more than nMaxLinks links (as many as the
// kernel follows, by default), a part that is no folder, a folder that may not be made, or the
// system's reason.
inline constexpr int kMaxFollowedLinks = 40;
Status ResolveTrustedPath(const std::string& sPath, TrustedPlace& place, bool bFolder = false,
                          const FolderMaking& making = {}, int nMaxLinks = kMaxFollowedLinks);

} // namespace platform
