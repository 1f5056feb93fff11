#pragma once
// A disk for tests that passes every call on to another one: the real disk, or, for the lifetime
// of a ScopedTestDisk, the one a test puts in place (a FaultyFileSystem, a fake). The objects a
// test runs are handed this disk, as the programs hand them the real one; the test then decides
// what they see. One test at a time: the choice is not meant to change while threads run.

#include "platform/FileSystem.h"

namespace testing_support {

class SwitchableDisk final : public platform::FileSystem
{
public:
    platform::FileSystem& Target() const { return *mTarget; }
    void Use(platform::FileSystem& fs) { mTarget = &fs; }

    platform::Status ReadFile(const std::string& sPath, int64_t nMaxBytes, std::string& sContent,
                              int64_t& nLength) override
    {
        return mTarget->ReadFile(sPath, nMaxBytes, sContent, nLength);
    }
    platform::Status ReadContent(const std::string& sPath, int64_t nMaxBytes,
                                 platform::ContentBlock& content, int64_t& nLength) override
    {
        return mTarget->ReadContent(sPath, nMaxBytes, content, nLength);
    }
    platform::Status WriteNewFile(const std::string& sPath, std::string_view sContent,
                                  std::optional<uint32_t> nMode) override
    {
        return mTarget->WriteNewFile(sPath, sContent, nMode);
    }
    platform::Status Rename(const std::string& sFrom, const std::string& sTo) override
    {
        return mTarget->Rename(sFrom, sTo);
    }
    platform::Status RemoveFile(const std::string& sPath) override
    {
        return mTarget->RemoveFile(sPath);
    }
    void RemoveDeadTemporaries(const std::string& sDir, const std::string& sPrefix, size_t nSuffix,
                               int64_t nMinAgeSeconds) override
    {
        mTarget->RemoveDeadTemporaries(sDir, sPrefix, nSuffix, nMinAgeSeconds);
    }
    platform::FileKind KindOf(const std::string& sPath) override { return mTarget->KindOf(sPath); }
    platform::FileKind EntryKindOf(const std::string& sPath) override
    {
        return mTarget->EntryKindOf(sPath);
    }
    platform::Status CheckOwnFolder(const std::string& sPath) override
    {
        return mTarget->CheckOwnFolder(sPath);
    }
    bool IsWritableDirectory(const std::string& sPath) override
    {
        return mTarget->IsWritableDirectory(sPath);
    }
    platform::Status CreateDirectories(const std::string& sPath) override
    {
        return mTarget->CreateDirectories(sPath);
    }

private:
    platform::FileSystem* mTarget = &platform::RealFileSystem();
};

// The disk the objects under test are handed.
inline SwitchableDisk& TestDisk()
{
    static SwitchableDisk disk;
    return disk;
}

// Puts fs in place of what the test disk passes calls to, for the lifetime of this object.
class ScopedTestDisk
{
public:
    explicit ScopedTestDisk(platform::FileSystem& fs) : mPrevious(TestDisk().Target())
    {
        TestDisk().Use(fs);
    }
    ~ScopedTestDisk() { TestDisk().Use(mPrevious); }
    ScopedTestDisk(const ScopedTestDisk&) = delete;
    ScopedTestDisk& operator=(const ScopedTestDisk&) = delete;

private:
    platform::FileSystem& mPrevious;
};

} // namespace testing_support
