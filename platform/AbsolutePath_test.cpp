#include "platform/AbsolutePath.h"

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs in the folder sFolder until its end.
class InFolder
{
public:
    explicit InFolder(const std::string& sFolder)
    {
        char buffer[4096];
        mOld = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
        if (::chdir(sFolder.c_str()) != 0)
            std::abort();
    }
    ~InFolder() { (void)!::chdir(mOld.c_str()); }

private:
    std::string mOld;
};

TEST(AbsolutePath, RelativePathsCountFromTheCurrentFolder)
{
    testing_support::TempDir dir;
    const std::string sFolder = dir.File("a\xE4 b");
    ASSERT_EQ(::mkdir(sFolder.c_str(), 0700), 0);
    InFolder in(sFolder);
    struct Case
    {
        std::string sPath, sExpected;
    } cases[] = {
        { "", "" },
        { "/etc/x", "/etc/x" },
        { "log.txt", sFolder + "/log.txt" },
        // A path that an opener would read as an option.
        { "-q/.local/share/Linzor/log.txt", sFolder + "/-q/.local/share/Linzor/log.txt" },
        { "../x", sFolder + "/../x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::AbsolutePath(c.sPath), c.sExpected) << c.sPath;
}

TEST(AbsolutePath, AtTheRootAndInARemovedFolder)
{
    {
        InFolder in("/");
        EXPECT_EQ(platform::AbsolutePath("a"), "/a");
    }
    testing_support::TempDir dir;
    const std::string sFolder = dir.File("gone");
    ASSERT_EQ(::mkdir(sFolder.c_str(), 0700), 0);
    InFolder in(sFolder);
    ASSERT_EQ(::rmdir(sFolder.c_str()), 0);
    // No folder to count from: the path as it is, never one made up.
    EXPECT_EQ(platform::AbsolutePath("a"), "a");
}

} // namespace
