/*
 * Exercises the cache mostly in memory: Store fills one RemoteCache, Text writes it out, ReadText
 * fills a second one, and the two must agree both in what Find returns and in the text they write.
 * Hand-written texts then probe which lines a reader must leave out, and the last test goes
 * through a real folder with Load and Save. The times are small numbers passed as arguments, so
 * freshness does not hang on the clock.
 */
#include "remote/RemoteCache.h"

#include "platform/FileSystem.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::TempDir;

namespace {

// Sets the status alone. The tests rely on a default outcome being of the kind Fine, with its
// redirects not noted.
RemoteOutcome Fine(int nStatus)
{
    RemoteOutcome o;
    o.nStatus = nStatus;
    return o;
}

} // namespace

TEST(RemoteCache, EveryKindOfOutcomeReadsBackAsItWasKept)
{
    RemoteOutcome broken;
    broken.kind = RemoteOutcome::Kind::Broken;
    broken.nStatus = 404;
    RemoteOutcome loop;
    loop.kind = RemoteOutcome::Kind::RedirectLoop;
    // Tab, backslash and line end in one text: written raw, the first would split the field and
    // the last the line.
    loop.sReason = "back to\thttp://x/\\a\n";
    RemoteOutcome notHtml = Fine(200);
    notHtml.fragments = RemoteOutcome::Fragments::NotHtml;
    RemoteOutcome checked = Fine(203);
    checked.fragments = RemoteOutcome::Fragments::Checked;
    checked.foundFragments = { "a\tb", "plain" };
    // The hex escape ends at the "g", which is no hex digit: byte 1, then "gone". A name starting
    // with "a" to "f" would be drawn into the escape.
    checked.missingFragments = { "\x01gone" };
    RemoteCache cache;
    cache.Store("http://h/fine", Fine(204), 1000);
    cache.Store("http://h/broken", broken, 1000);
    cache.Store("http://h/loop", loop, 1000);
    cache.Store("http://h/not-html", notHtml, 1000);
    // The line end is in the URL here, so the key has to be escaped on writing and restored on
    // reading too.
    cache.Store("http://h/checked\n", checked, 1000);
    const std::string sText = cache.Text();
    EXPECT_EQ(sText.substr(0, sText.find('\n')), "linzor-report remote cache 1");

    RemoteCache back;
    back.ReadText(sText, 1000, 3600);
    EXPECT_EQ(back.Find("http://h/fine"), Fine(204));
    EXPECT_EQ(back.Find("http://h/broken"), broken);
    EXPECT_EQ(back.Find("http://h/loop"), loop);
    EXPECT_EQ(back.Find("http://h/not-html"), notHtml);
    EXPECT_EQ(back.Find("http://h/checked\n"), checked);
    // Equal texts need a fixed order of lines: the entries sit in unordered maps, whose iteration
    // may differ between two caches of the same content.
    EXPECT_EQ(back.Text(), sText);
}

TEST(RemoteCache, WherePermanentRedirectsLedAndRobotsFilesReadBack)
{
    RemoteOutcome moved = Fine(200);
    moved.permanentTo = "https://h/new\tplace";
    moved.fragments = RemoteOutcome::Fragments::NotHtml;
    RemoteOutcome stayed = Fine(200);
    // Set but empty is not the same as unset: it says that nothing moved for good, and is written
    // as a lone ">".
    stayed.permanentTo = "";
    stayed.fragments = RemoteOutcome::Fragments::Checked;
    stayed.foundFragments = { "a" };
    // A tab in a pattern is kept as "%09", as patterns are compared.
    const RobotsRules rules({ { false, "/private" }, { true, "/private/open\t*" } });
    RemoteCache cache;
    cache.Store("http://h/moved", moved, 1000);
    cache.Store("http://h/stayed", stayed, 1000);
    cache.StoreRobots("http://h/robots.txt", 200, rules, 1000);
    cache.StoreRobots("http://other/robots.txt", 404, RobotsRules(), 1000);
    const std::string sText = cache.Text();
    // The rules went in with the shorter "/private" first and come out longest first. The 404 file
    // has no rules, so its line ends at the status.
    EXPECT_EQ(sText,
              "linzor-report remote cache 1\n"
              "1000\thttp://h/moved\tfine\t200\t>https://h/new\\tplace\t*\n"
              "1000\thttp://h/stayed\tfine\t200\t>\t+a\n"
              "1000\thttp://h/robots.txt\trobots\t200\t+/private/open%09*\t-/private\n"
              "1000\thttp://other/robots.txt\trobots\t404\n");
    RemoteCache back;
    back.ReadText(sText, 1000, 3600);
    EXPECT_EQ(back.Find("http://h/moved"), moved);
    EXPECT_EQ(back.Find("http://h/stayed"), stayed);
    ASSERT_TRUE(back.FindRobots("http://h/robots.txt"));
    EXPECT_EQ(back.FindRobots("http://h/robots.txt")->Rules(), rules.Rules());
    EXPECT_TRUE(back.FindRobots("http://other/robots.txt")->Rules().empty());
    EXPECT_FALSE(back.Find("http://h/robots.txt")); // a file is no URL's outcome
    EXPECT_EQ(back.Text(), sText);
    // A line of the form before says nothing of the redirects; stale and odd ones count for
    // nothing.
    RemoteCache old;
    // At 1500 with a maximum age of 600, the time 1000 is 500 seconds back and fresh, while 100 is
    // 1400 back and stale. "?/" has neither sign of a rule, and ">" belongs to fine lines only.
    old.ReadText("linzor-report remote cache 1\n"
                 "1000\thttp://h/a\tfine\t200\t+x\n"
                 "100\thttp://h/robots.txt\trobots\t200\t-/\n"
                 "1000\thttp://o/robots.txt\trobots\t200\t?/\n"
                 "1000\thttp://h/b\tbroken\t404\t>http://h/c\n",
                 1500, 600);
    ASSERT_TRUE(old.Find("http://h/a"));
    EXPECT_FALSE(old.Find("http://h/a")->permanentTo);
    EXPECT_FALSE(old.FindRobots("http://h/robots.txt"));
    EXPECT_FALSE(old.FindRobots("http://o/robots.txt"));
    EXPECT_FALSE(old.Find("http://h/b"));
}

TEST(RemoteCache, UnreachableIsNotKept)
{
    RemoteOutcome o;
    o.kind = RemoteOutcome::Kind::Unreachable;
    o.sReason = "keine Verbindung";
    RemoteCache cache;
    cache.Store("http://h/", o, 1000);
    EXPECT_FALSE(cache.Find("http://h/"));
}

TEST(RemoteCache, OldFutureAndUnreadableEntriesCountForNothing)
{
    // The time of "far-back" is chosen for overflow: 1500 minus it exceeds what int64_t holds, so
    // a plain subtraction could not tell its age.
    const std::string sText = "linzor-report remote cache 1\n"
                              "1000\thttp://h/fresh\tfine\t200\n"
                              "100\thttp://h/old\tfine\t200\n"
                              "5000\thttp://h/future\tfine\t200\n"
                              "-9223372036854775807\thttp://h/far-back\tfine\t200\n"
                              "x\thttp://h/no-time\tfine\t200\n"
                              "1000\thttp://h/no-status\tfine\n"
                              "1000\thttp://h/odd-result\tgone\t200\n"
                              "1000\thttp://h/bad-escape\\q\tfine\t200\n"
                              "1000\thttp://h/bad-fragment\tfine\t200\t?x\n"
                              "1000\thttp://h/star-and-more\tfine\t200\t*\t+x\n"
                              "1000\thttp://h/fragments-of-broken\tbroken\t404\t+x\n"
                              "1000\t\tfine\t200\n";
    RemoteCache cache;
    cache.ReadText(sText, 1500, 600);
    EXPECT_TRUE(cache.Find("http://h/fresh"));
    // The empty name at the end is for the line whose URL field is empty.
    for (const char* s : { "http://h/old", "http://h/future", "http://h/far-back",
                           "http://h/no-time", "http://h/no-status", "http://h/odd-result",
                           "http://h/bad-escape\\q", "http://h/bad-fragment", "" })
        EXPECT_FALSE(cache.Find(s)) << s;

    RemoteCache other;
    // The entry line would be good by itself; the first line alone rules it out.
    other.ReadText("another cache\n1000\thttp://h/fresh\tfine\t200\n", 1500, 600);
    EXPECT_FALSE(other.Find("http://h/fresh"));
}

TEST(RemoteCache, WrittenWholeOnlyIntoAFolderOfTheUsersOwn)
{
    TempDir dir;
    const std::string sPath = dir.File("cache.txt");
    RemoteCache cache;
    // Load comes before Save even without a file, as it is what gives the cache its path and disk.
    ASSERT_TRUE(cache.Load(platform::RealFileSystem(), sPath, 1000, 3600).ok()); // none yet
    cache.Store("http://h/", Fine(200), 1000);
    ASSERT_TRUE(cache.Save().ok());
    struct stat st
    {
    };
    ASSERT_EQ(stat(sPath.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky:
    // reading and writing for the owner, nothing else.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // No temporary file may be left beside the cache after the rename.
    EXPECT_EQ(dir.Names(), std::vector<std::string> { "cache.txt" });
    RemoteCache back;
    ASSERT_TRUE(back.Load(platform::RealFileSystem(), sPath, 1001, 3600).ok());
    EXPECT_EQ(back.Find("http://h/"), Fine(200));

    ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    RemoteCache refused;
    EXPECT_FALSE(refused.Load(platform::RealFileSystem(), sPath, 1001, 3600).ok());
    // This cache was loaded while the folder was still private, so Save has to look at the folder
    // again by itself.
    EXPECT_FALSE(back.Save().ok());
    ASSERT_EQ(chmod(dir.Path().c_str(), 0700), 0);
}
