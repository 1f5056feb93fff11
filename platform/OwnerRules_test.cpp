/*
 * Checks the three refusal rules on hand-built owner and mode facts, so the outcome depends on no
 * real disk or account. Why turns nullptr into an empty text, which stands for allowed; comparing
 * the exact reason also pins which check answers first. The same few folders serve as the entry
 * judged and as its parent.
 */
#include "platform/OwnerRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

constexpr uint32_t kUser = 1000;
constexpr uint32_t kOther = 1001;

std::string Why(const char* s)
{
    return s ? s : "";
}

} // namespace

// The rules on the facts alone, for a user who is not root: the owner of a link or folder, the
// bits of the folder it is in, the sticky bit, and a group that is the user's private one.
TEST(OwnerRules, LinksFoldersAndOwners)
{
    const EntryOwner own { kUser, 0755, false };
    const EntryOwner shared { kOther, 0777, false };
    const EntryOwner tmp { 0, 01777, false };
    const EntryOwner groupOpen { kUser, 0775, false };
    // Same bits as groupOpen, so only the flag decides whether group write counts as others.
    const EntryOwner privateGroup { kUser, 0775, true };
    const EntryOwner others { kOther, 0755, false };

    EXPECT_EQ(Why(LinkRefusal(kUser, own, kUser)), "");
    EXPECT_EQ(Why(LinkRefusal(0, own, kUser)), "") << "root's links are trusted";
    EXPECT_EQ(Why(LinkRefusal(kOther, own, kUser)), "a link of another user is not followed");
    // The link's owner passes; 0777 lacks the sticky bit 01000, so the folder refuses it.
    EXPECT_EQ(Why(LinkRefusal(kUser, shared, kUser)),
              "a link in a folder others may write to is not followed");
    EXPECT_EQ(Why(LinkRefusal(kUser, tmp, kUser)), "") << "in /tmp only its owner may swap it";
    EXPECT_EQ(Why(LinkRefusal(kUser, privateGroup, kUser)), "");

    EXPECT_EQ(Why(FolderMakingRefusal(own, kUser)), "");
    EXPECT_EQ(Why(FolderMakingRefusal(tmp, kUser)), "");
    EXPECT_EQ(Why(FolderMakingRefusal(others, kUser)),
              "the folder it would be in belongs to another user");
    EXPECT_EQ(Why(FolderMakingRefusal(groupOpen, kUser)),
              "others may write to the folder it would be in");
    EXPECT_EQ(Why(FolderMakingRefusal(privateGroup, kUser)), "");
    // User 0 gets no exemption: owner 1001 is neither the user nor root, and 0755 is not sticky.
    EXPECT_EQ(Why(FolderMakingRefusal(others, 0)),
              "the folder it would be in belongs to another user")
        << "root makes nothing in another user's home";

    const EntryOwner mine { kUser, 0700, false };
    EXPECT_EQ(Why(OwnFolderRefusal(mine, own, kUser)), "");
    EXPECT_EQ(Why(OwnFolderRefusal(mine, tmp, kUser)), "");
    // A parent owned by root is not foreign, even without the sticky bit.
    EXPECT_EQ(Why(OwnFolderRefusal(mine, EntryOwner { 0, 0755, false }, kUser)), "");
    EXPECT_EQ(Why(OwnFolderRefusal(others, own, kUser)), "it belongs to another user");
    EXPECT_EQ(Why(OwnFolderRefusal(groupOpen, own, kUser)), "others may write to it");
    EXPECT_EQ(Why(OwnFolderRefusal(privateGroup, own, kUser)), "");
    // 0755 lets no one else write, but the parent's owner 1001 may still rename entries in it.
    EXPECT_EQ(Why(OwnFolderRefusal(mine, others, kUser)),
              "others may replace it: they may write to the folder it is in");
    EXPECT_EQ(Why(OwnFolderRefusal(mine, shared, kUser)),
              "others may replace it: they may write to the folder it is in");
}
