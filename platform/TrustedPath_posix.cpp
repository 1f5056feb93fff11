/*
 * Walks a path part by part and ends with an open descriptor on the last folder and the last name
 * in it. The parts still to walk sit in a queue; a link's text is split and put at its front, so
 * its parts meet the same checks as the caller's own. One descriptor, dir, stands for where the
 * walk is: a step into a folder replaces it, an error closes it, and success hands it to the
 * TrustedPlace, whose destructor closes it.
 */
#include "platform/TrustedPath.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Empty parts are kept: "a//b/" gives "a", "", "b", "". The walk skips them, but the one after a
// closing slash leaves the queue non-empty at "b", so "b" is taken as a folder to enter.
std::deque<std::string> SplitParts(const std::string& sPath)
{
    std::deque<std::string> parts;
    size_t start = 0;
    while (start <= sPath.size()) {
        size_t slash = sPath.find('/', start);
        if (slash == std::string::npos)
            slash = sPath.size();
        parts.emplace_back(sPath, start, slash - start);
        start = slash + 1;
    }
    return parts;
}

std::string Join(const std::string& sSpelled, const std::string& sPart)
{
    if (sSpelled.empty())
        return sPart;
    return sSpelled.ends_with('/') ? sSpelled + sPart : sSpelled + "/" + sPart;
}

// The text of the link held open as the O_PATH descriptor fd.
Status ReadLinkText(int fd, const std::string& sSpelled, std::string& sText)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(fd, "", buffer.data(), buffer.size());
        if (n < 0)
            return Status::FromErrno(errno, "read link", sSpelled);
        // readlinkat cuts a long text without an error, so a full buffer may hold only a part of
        // it; it is doubled and read again.
        if (static_cast<size_t>(n) < buffer.size()) {
            sText.assign(buffer.data(), static_cast<size_t>(n));
            return Status::Ok();
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

// A lookup that fails or finds nothing answers false, so a group that cannot be checked counts as
// others.
bool IsPrivateGroup(gid_t gid)
{
    long nSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> pwBuffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
    passwd pw;
    passwd* pwFound = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, pwBuffer.data(), pwBuffer.size(), &pwFound) != 0 || !pwFound
        || pw.pw_gid != gid)
        return false;
    nSize = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> grBuffer(nSize > 0 ? static_cast<size_t>(nSize) : 16384);
    group gr;
    group* grFound = nullptr;
    int nErr;
    // ERANGE means the entry with its member list did not fit. The buffer stops growing once it
    // holds 16 MiB, and the answer is then false.
    while ((nErr = ::getgrgid_r(gid, &gr, grBuffer.data(), grBuffer.size(), &grFound)) == ERANGE
           && grBuffer.size() < (size_t(1) << 24))
        grBuffer.resize(grBuffer.size() * 2);
    if (nErr != 0 || !grFound || std::strcmp(gr.gr_name, pw.pw_name) != 0)
        return false;
    for (char** member = gr.gr_mem; member && *member; ++member)
        if (std::strcmp(*member, pw.pw_name) != 0)
            return false;
    return true;
}

EntryOwner OwnerOf(const struct stat& st)
{
    EntryOwner owner;
    owner.nOwner = st.st_uid;
    owner.nMode = st.st_mode & 07777;
    // Asked of the password and group files only where it matters.
    owner.bGroupPrivate = (st.st_mode & S_IWGRP) != 0 && IsPrivateGroup(st.st_gid);
    return owner;
}

bool OthersMayWrite(const struct stat& st)
{
    return OthersMayWriteTo(OwnerOf(st));
}

TrustedPlace::~TrustedPlace()
{
    if (mFolder >= 0)
        ::close(mFolder);
}

TrustedPlace::TrustedPlace(TrustedPlace&& other) noexcept
    : mFolder(std::exchange(other.mFolder, -1)), mName(std::move(other.mName)),
      mExists(other.mExists), mThroughLink(other.mThroughLink), mFacts(other.mFacts)
{ }

TrustedPlace& TrustedPlace::operator=(TrustedPlace&& other) noexcept
{
    if (this != &other) {
        if (mFolder >= 0)
            ::close(mFolder);
        mFolder = std::exchange(other.mFolder, -1);
        mName = std::move(other.mName);
        mExists = other.mExists;
        mThroughLink = other.mThroughLink;
        mFacts = other.mFacts;
    }
    return *this;
}

std::string TrustedPlace::PinnedFolder() const
{
    return "/proc/self/fd/" + std::to_string(mFolder);
}

std::string TrustedPlace::PinnedPath() const
{
    return mName == "." ? PinnedFolder() : PinnedFolder() + "/" + mName;
}

// The caller's path and the text of links are walked alike. ".." is opened from dir like a folder,
// so after a link it leads to the parent of the folder truly reached, not back along the spelling.
Status ResolveTrustedPath(const std::string& sPath, TrustedPlace& place, bool bFolder,
                          const FolderMaking& making, int nMaxLinks)
{
    // Reset first: after an error the caller holds a place with Folder() -1, not the result of an
    // earlier call.
    place = TrustedPlace();
    if (sPath.empty() || sPath.find('\0') != std::string::npos)
        return Status::Error("open", sPath, "no such path");
    std::deque<std::string> parts = SplitParts(sPath);
    int dir = ::open(sPath.front() == '/' ? "/" : ".", kFolderFlags);
    if (dir < 0)
        return Status::FromErrno(errno, "open folder", sPath.front() == '/' ? "/" : ".");
    // What the path is spelled as up to where the walk is: the messages name it.
    std::string sSpelled = sPath.front() == '/' ? "/" : "";
    int nLinks = 0;
    bool bThroughLink = false; // the part now walked came from the text of a link at the end
    // For errors once dir is open. The status is built before the call, so the close cannot change
    // the errno it reports.
    auto fail = [&](Status st) {
        ::close(dir);
        return st;
    };
    while (!parts.empty()) {
        std::string sPart = std::move(parts.front());
        parts.pop_front();
        if (sPart.empty() || sPart == ".")
            continue;
        // The last part names the place itself unless the whole path is a folder to hold.
        const bool bLast = !bFolder && sPart != ".." && parts.empty();
        const std::string sHere = Join(sSpelled, sPart);
        struct stat st;
        if (::fstatat(dir, sPart.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int nErr = errno;
            // A missing last name is a result, not an error, so that a caller can create it there.
            // dir now belongs to place and must not be closed here.
            if (nErr == ENOENT && bLast) {
                place.mFolder = dir;
                place.mName = sPart;
                place.mThroughLink = bThroughLink;
                return Status::Ok();
            }
            if (nErr != ENOENT || !making.bMake || sPart == "..")
                return fail(Status::FromErrno(nErr, "open", sPath));
            if (making.bOnlyInOwnFolders) {
                struct stat parent;
                if (::fstat(dir, &parent) != 0)
                    return fail(Status::FromErrno(errno, "create folder", sHere));
                if (const char* why = FolderMakingRefusal(OwnerOf(parent), ::geteuid()))
                    return fail(Status::Error("create folder", sHere, why));
            }
            // EEXIST is let through, as another process may have made the name meanwhile. What is
            // there is looked at again below, and a link found there is checked like any other.
            if (::mkdirat(dir, sPart.c_str(), static_cast<mode_t>(making.nMode)) != 0
                && errno != EEXIST)
                return fail(Status::FromErrno(errno, "create folder", sHere));
            // Only in a folder of the user's alone may the new name be trusted to be the new
            // folder; elsewhere the bits stay as the umask left them.
            if (making.bExact && making.bOnlyInOwnFolders
                && ::fchmodat(dir, sPart.c_str(), static_cast<mode_t>(making.nMode), 0) != 0)
                return fail(Status::FromErrno(errno, "set the mode of", sHere));
            if (::fstatat(dir, sPart.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(Status::FromErrno(errno, "open", sHere));
        }
        if (S_ISLNK(st.st_mode)) {
            // The link itself is held open, so its owner and its text come from the same link even
            // if the name is swapped meanwhile.
            const int link = ::openat(dir, sPart.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat linkSt;
            struct stat folderSt;
            if (link < 0 || ::fstat(link, &linkSt) != 0 || ::fstat(dir, &folderSt) != 0) {
                const int nErr = errno;
                if (link >= 0)
                    ::close(link);
                return fail(Status::FromErrno(nErr, "open", sPath));
            }
            if (S_ISLNK(linkSt.st_mode)) {
                std::string sText;
                Status read = Status::Ok();
                // The owners are checked before the text is read. nLinks counts over the whole
                // walk, links inside links included: with the default limit the 40th is followed
                // and the 41st refused.
                if (const char* why = LinkRefusal(linkSt.st_uid, OwnerOf(folderSt), ::geteuid()))
                    read = Status::Error("follow link", sHere, why);
                else if (++nLinks > nMaxLinks)
                    read = Status::Error("follow link", sPath, "too many links");
                else
                    read = ReadLinkText(link, sHere, sText);
                ::close(link);
                if (!read.ok())
                    return fail(read);
                if (sText.empty())
                    return fail(Status::Error("follow link", sHere, "the link is empty"));
                // Set when no part was left after the link, and kept while its text is walked.
                // "link/" still has an empty part left, so it does not count.
                bThroughLink = bThroughLink || parts.empty();
                std::deque<std::string> target = SplitParts(sText);
                // With "l/c" and l a link to "a/b", the queue becomes "a", "b", "c". A relative
                // text goes on from dir, which is still the folder holding the link.
                parts.insert(parts.begin(), target.begin(), target.end());
                if (sText.front() == '/') {
                    // Opened before the old descriptor is closed, so that fail still has an open
                    // dir to close.
                    const int root = ::open("/", kFolderFlags);
                    if (root < 0)
                        return fail(Status::FromErrno(errno, "open folder", "/"));
                    ::close(dir);
                    dir = root;
                    sSpelled = "/";
                }
                continue;
            }
            ::close(link);
            st = linkSt; // replaced by something else meanwhile: taken as it is now
        }
        // A last part that is a folder is entered instead, and the place is then that folder with
        // the name ".".
        if (bLast && !S_ISDIR(st.st_mode)) {
            place.mFolder = dir;
            place.mName = sPart;
            place.mExists = true;
            place.mThroughLink = bThroughLink;
            place.mFacts = st;
            return Status::Ok();
        }
        // A name swapped for a link since its facts were read fails here, and so does a middle
        // part that is no folder.
        const int child = ::openat(dir, sPart.c_str(), kFolderFlags);
        if (child < 0)
            return fail(Status::FromErrno(errno, "open", sPath));
        ::close(dir);
        dir = child;
        sSpelled = sHere;
    }
    place.mFolder = dir;
    place.mName = ".";
    place.mExists = ::fstat(dir, &place.mFacts) == 0;
    return Status::Ok();
}

} // namespace platform
