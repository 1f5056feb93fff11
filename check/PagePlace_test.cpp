#include "check/PagePlace.h"

#include "platform/MemoryDisk.h"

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

// A page that is not below the root by its names stands where its real path puts it: below the
// root when a link led to it from elsewhere, else outside at its real path; when its folder or
// the root cannot be resolved, at the top of the root.
TEST(PagePlace, APageNotBelowTheRootByNameStandsWhereItReallyIs)
{
    platform::MemoryDisk disk;
    disk.AddFolder("/site");
    disk.AddFolder("/site/sub");
    disk.AddFile("/site/sub/p.html", "");
    disk.AddLink("/via", "/site/sub");
    disk.AddFolder("/elsewhere");
    disk.AddFile("/elsewhere/q.html", "");
    disk.AddLink("/to-site", "/site");
    struct Case
    {
        const char* sPage;
        const char* sRoot;
        ReferenceBase::Kind kind;
        const char* sKey;
        const char* sBase;
    };
    const Case cases[] = {
        { "/site/sub/p.html", "/site", ReferenceBase::Kind::Site, "/site/sub/p.html",
          "/sub/p.html" },
        { "/via/p.html", "/site", ReferenceBase::Kind::Site, "/site/sub/p.html", "/sub/p.html" },
        { "/site/sub/p.html", "/to-site", ReferenceBase::Kind::Site, "/to-site/sub/p.html",
          "/sub/p.html" },
        { "/elsewhere/q.html", "/site", ReferenceBase::Kind::File, "/elsewhere/q.html",
          "/elsewhere/q.html" },
        { "/gone/x.html", "/site", ReferenceBase::Kind::Site, "/site/x.html", "/x.html" },
    };
    for (const Case& c : cases) {
        const PagePlace place = PlaceOf(disk, c.sPage, c.sRoot);
        EXPECT_EQ(place.base.kind, c.kind) << c.sPage << " in " << c.sRoot;
        EXPECT_EQ(place.sKey, c.sKey) << c.sPage << " in " << c.sRoot;
        EXPECT_EQ(place.base.sPath, c.sBase) << c.sPage << " in " << c.sRoot;
    }
}

} // namespace
