#include "remote/RobotsRules.h"

#include <gtest/gtest.h>

namespace {

bool Allows(std::string_view sFile, std::string_view sPath)
{
    return RobotsRules::Parse(sFile, "linzor-report").Allows(sPath);
}

TEST(RobotsRules, TheGroupOfTheProgramCountsElseThatOfEveryone)
{
    struct Case
    {
        const char* sFile;
        const char* sPath;
        bool bAllowed;
    } cases[] = {
        // The program's own group, however it is written, over "*".
        { "User-agent: *\nDisallow: /\n\nUser-agent: Linzor-Report\nDisallow: /private\n",
          "/public", true },
        { "User-agent: *\nDisallow: /\n\nUser-agent: Linzor-Report\nDisallow: /private\n",
          "/private/a", false },
        // A version after the token is no part of it.
        { "user-agent: linzor-report/1.1\ndisallow: /x\n", "/x", false },
        // Another program's group does not count, "*" does.
        { "User-agent: otherbot\nDisallow: /\n\nUser-agent: *\nDisallow: /tmp/\n", "/a", true },
        { "User-agent: otherbot\nDisallow: /\n\nUser-agent: *\nDisallow: /tmp/\n", "/tmp/a",
          false },
        // Several user-agent lines make one group; groups of the same agent join.
        { "User-agent: a\nUser-agent: linzor-report\nDisallow: /one\n"
          "User-agent: linzor-report\nDisallow: /two\n",
          "/two", false },
        { "User-agent: a\nUser-agent: linzor-report\nDisallow: /one\n"
          "User-agent: linzor-report\nDisallow: /two\n",
          "/one", false },
        // A user-agent line after rules starts a new group, which the rules before do not join.
        { "User-agent: linzor-report\nDisallow: /one\nUser-agent: b\nDisallow: /two\n", "/two",
          true },
        // A group of the program without rules allows everything, whatever "*" says.
        { "User-agent: *\nDisallow: /\nUser-agent: linzor-report\n", "/a", true },
        // No group that counts, rules before every group, an empty Disallow, other lines.
        { "User-agent: otherbot\nDisallow: /\n", "/a", true },
        { "Disallow: /\nUser-agent: *\nSitemap: /s.xml\nAllow: /x\n", "/a", true },
        { "User-agent: *\nDisallow:\n", "/a", true },
        // Comments, blanks, CR line ends, a byte order mark, keys in any case.
        { "\xEF\xBB\xBFUSER-AGENT : * # all\r  DISALLOW:/a  # not a\r", "/a", false },
        { "\xEF\xBB\xBFUSER-AGENT : * # all\r  DISALLOW:/a  # not a\r", "/b", true },
        // robots.txt itself is never excluded.
        { "User-agent: *\nDisallow: /\n", "/robots.txt", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Allows(c.sFile, c.sPath), c.bAllowed) << c.sFile << " " << c.sPath;
}

TEST(RobotsRules, TheLongestMatchCountsAndAllowWinsATie)
{
    const char* sFile = "User-agent: *\n"
                        "Disallow: /shop\n"
                        "Allow: /shop/open\n"
                        "Disallow: /shop/open/closed\n"
                        "Allow: /same\n"
                        "Disallow: /same\n"
                        "Disallow: /*.pdf$\n"
                        "Allow: /docs/*.pdf$\n"
                        "Disallow: /*?session=\n"
                        "Disallow: /a*b*c\n"
                        "Disallow: /exact$\n";
    const std::pair<const char*, bool> cases[] = {
        { "/shop", false },
        { "/shopping", false },
        { "/shop/open/now", true },
        { "/shop/open/closed/x", false },
        { "/same", true },
        { "/files/a.pdf", false },
        { "/files/a.pdf?x", true }, // "$" is the end of the path and query
        { "/docs/a.pdf", true },
        { "/list?session=1&page=2", false },
        { "/list?page=2&session=1", true }, // no "?" before it
        { "/list?page=2", true },
        { "/axxbyyc", false },
        { "/axxcyyb", true },
        { "/exact", false },
        { "/exact/", true },
        { "/", true },
    };
    const RobotsRules rules = RobotsRules::Parse(sFile, "linzor-report");
    for (const auto& [sPath, bAllowed] : cases)
        EXPECT_EQ(rules.Allows(sPath), bAllowed) << sPath;
}

TEST(RobotsRules, PatternsAndPathsCompareAfterTheSameNormalisation)
{
    const char* sFile = "User-agent: *\n"
                        "Disallow: /%7Euser/\n" // "~" written encoded
                        "Disallow: /caf\xC3\xA9\n" // UTF-8 written as it is
                        "Disallow: /a%2fb\n"; // an encoded "/" stays encoded
    const std::pair<const char*, bool> cases[] = {
        { "/~user/page", false },     { "/%7euser/page", false }, { "/caf%C3%A9", false },
        { "/caf%c3%a9/menu", false }, { "/a%2Fb", false },        { "/a/b", true },
    };
    const RobotsRules rules = RobotsRules::Parse(sFile, "linzor-report");
    for (const auto& [sPath, bAllowed] : cases)
        EXPECT_EQ(rules.Allows(sPath), bAllowed) << sPath;
    // Rules as a cache keeps them read the same.
    EXPECT_EQ(RobotsRules(rules.Rules()).Rules(), rules.Rules());
    // Also where a decoded byte follows a "%" that begins no escape: "%%61" must not become
    // "%a", which the next reading takes for one.
    for (const char* sPattern : { "/%%6109", "/%", "/%4", "/%zz%%41", "/%%%4142" }) {
        const RobotsRules once({ { false, sPattern } });
        EXPECT_EQ(RobotsRules(once.Rules()).Rules(), once.Rules()) << sPattern;
    }
    const RobotsRules lone = RobotsRules::Parse("User-agent: *\nDisallow: /a%b\n", "x");
    EXPECT_FALSE(lone.Allows("/a%b"));
    EXPECT_FALSE(lone.Allows("/a%25b"));
}

TEST(RobotsRules, OnlyTheFirst500KiBAreRead)
{
    std::string sFile = "User-agent: *\nDisallow: /early\n";
    sFile += std::string(RobotsRules::kMaxBytes - sFile.size() - 4, '#');
    sFile += "\nDisallow: /late\n";
    EXPECT_FALSE(Allows(sFile, "/early"));
    EXPECT_TRUE(Allows(sFile, "/late"));
    EXPECT_FALSE(RobotsRules::DisallowAll().Allows("/"));
    EXPECT_TRUE(RobotsRules::DisallowAll().Allows("/robots.txt"));
    EXPECT_TRUE(RobotsRules().Allows("/x"));
}

TEST(RobotsRules, ThePathOfAUrlIsItsPathAndQuery)
{
    const std::pair<const char*, const char*> cases[] = {
        { "http://h", "/" },
        { "http://h:8080/a/b?c=d", "/a/b?c=d" },
        { "https://u:p@h?q", "/?q" },
        { "http://h/a#frag", "/a" },
    };
    for (const auto& [sUrl, sPath] : cases)
        EXPECT_EQ(RobotsRules::PathOf(sUrl), sPath) << sUrl;
}

} // namespace
