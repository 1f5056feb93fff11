#include "check/PagePlace.h"

#include <gtest/gtest.h>

namespace {

// A page is below the root only by parts that match the root's, one by one, and never by a
// ".." on either side; "" and "." parts count for nothing.
TEST(PagePlace, APageIsBelowTheRootByItsNamesAlone)
{
    struct Case
    {
        const char* sPage;
        const char* sRoot;
        std::optional<std::string> sUrlPath;
    };
    const Case cases[] = {
        { "site/a.html", "site", "/a.html" },
        { "./site//sub/./a.html", "site/", "/sub/a.html" },
        { "/srv/site/a.html", "/srv/site", "/a.html" },
        { "a.html", ".", "/a.html" },
        { "/srv/site/a.html", "srv/site", std::nullopt }, // absolute against relative
        { "site/a.html", "/site", std::nullopt },
        { "site/../a.html", "site", std::nullopt },
        { "x/../site/a.html", "x/../site", std::nullopt },
        { "site", "site", std::nullopt }, // the root itself
        { "sites/a.html", "site", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LexicallyBelow(c.sPage, c.sRoot), c.sUrlPath) << c.sPage << " in " << c.sRoot;
}

} // namespace
