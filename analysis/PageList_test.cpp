#include "analysis/PageList.h"

#include "platform/FaultyFileSystem.h"
#include "platform/MemoryDisk.h"

#include <gtest/gtest.h>

namespace {

struct Page
{
    std::string sPath, sRoot, sRelative;
    bool bFound;
    bool operator==(const Page&) const = default;
};

std::vector<Page> PagesOf(const std::vector<PageJob>& jobs)
{
    std::vector<Page> pages;
    for (const PageJob& job : jobs)
        pages.push_back({ job.sPath, job.sRoot, job.sRelative, job.bFound });
    return pages;
}

void PrintTo(const Page& page, std::ostream* os)
{
    *os << page.sPath << " (" << page.sRoot << ", " << page.sRelative << ")";
}

// On the disk in memory: a folder stands for its pages (the names of pages and those of the extra
// patterns, in any case) in the byte order of their paths; any other path is one page, whatever
// its name and also when it names nothing, in the order given.
TEST(CollectPages, AFolderStandsForItsPagesInByteOrderAndAnyOtherPathForItself)
{
    platform::MemoryDisk disk;
    disk.AddFolder("/site");
    disk.AddFolder("/site/sub");
    for (const char* s : { "/site/b.html", "/site/a.HTM", "/site/sub/c.xhtml", "/site/notes.txt",
                           "/site/x.php", "/site/.hidden.html" })
        disk.AddFile(s, "<p>");
    PageSearch search;
    search.extraPatterns = { "*.PHP" };
    std::vector<PageJob> jobs;
    std::vector<platform::Status> failures;
    EXPECT_TRUE(CollectPages(disk, disk,
                             { "/site/notes.txt", "/site/", "rel.html", "/missing/page.html" },
                             search, jobs, failures));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(PagesOf(jobs),
              (std::vector<Page> {
                  { "/site/notes.txt", "/site", "notes.txt", false },
                  { "/site/a.HTM", "/site/", "a.HTM", true },
                  { "/site/b.html", "/site/", "b.html", true },
                  { "/site/sub/c.xhtml", "/site/", "sub/c.xhtml", true },
                  { "/site/x.php", "/site/", "x.php", true },
                  { "rel.html", ".", "rel.html", false },
                  { "/missing/page.html", "/missing", "page.html", false },
              }));

    jobs.clear();
    EXPECT_FALSE(CollectPages(disk, disk, { "/site/b.html" }, {}, jobs, failures));
    EXPECT_EQ(jobs.size(), 1u);
}

// A folder that cannot be read is named, and the other paths still give their pages.
TEST(CollectPages, AFolderThatCannotBeReadIsAFailureOfItsOwn)
{
    platform::MemoryDisk disk;
    disk.AddFolder("/a");
    disk.AddFolder("/b");
    disk.AddFile("/a/page.html", "<p>");
    disk.AddFile("/b/page.html", "<p>");
    platform::FaultyFileSystem faulty(disk);
    faulty.FailOn(platform::FaultyFileSystem::Op::OpenFolder, "/a");
    std::vector<PageJob> jobs;
    std::vector<platform::Status> failures;
    EXPECT_TRUE(CollectPages(faulty, faulty, { "/a", "/b" }, {}, jobs, failures));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].ToString(), "read folder '/a': injected failure");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].sPath, "/b/page.html");
}

} // namespace
