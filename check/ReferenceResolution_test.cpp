#include "check/ReferenceResolution.h"

#include <gtest/gtest.h>

namespace {

using Kind = ResolvedReference::Kind;

TEST(ReferenceResolution, DotSegmentsAreRemovedAndClampedAtTheRoot)
{
    struct Case
    {
        const char* sPath;
        const char* sWant;
    } cases[] = {
        { "/a/b/../c", "/a/c" },
        { "/a/b/..", "/a/" },
        { "/a/./b/.", "/a/b/" },
        { "/..", "/" },
        { "/../../x", "/x" },
        { "/a/%2e%2E/b", "/b" },
        { "/a/.%2e/.%2E/x", "/x" },
        { "/a/%2e/b", "/a/b" },
        { "/", "/" },
        { "/a//b", "/a//b" },
        { "/...", "/..." },
        { "/a//..", "/a/" },
        { "/a/b//../../c", "/a/c" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemoveDotSegments(c.sPath), c.sWant) << c.sPath;
}

TEST(ReferenceResolution, ReferencesOfAPageBelowTheRoot)
{
    const ReferenceBase base = SiteBase("/sub/page.html");
    struct Case
    {
        const char* sTarget;
        Kind kind;
        const char* sPath; // Local: the path; Remote: the URL
        const char* sFragment; // nullptr: none
    } cases[] = {
        { "x.html", Kind::Local, "root/sub/x.html", nullptr },
        { " \t x.html\n ", Kind::Local, "root/sub/x.html", nullptr },
        { "x\n.ht\tml", Kind::Local, "root/sub/x.html", nullptr },
        { "../x.html?q=1#f", Kind::Local, "root/x.html", "f" },
        { "/x.html", Kind::Local, "root/x.html", nullptr },
        { "/../secret.txt", Kind::Local, "root/secret.txt", nullptr },
        { "../../../secret.txt", Kind::Local, "root/secret.txt", nullptr },
        { "..%2F..%2Fsecret.txt", Kind::Local, "root/secret.txt", nullptr },
        { "a%20b.html", Kind::Local, "root/sub/a b.html", nullptr },
        { "a%2.html", Kind::Local, "root/sub/a%2.html", nullptr },
        { "..\\x.html", Kind::Local, "root/x.html", nullptr },
        { "#top", Kind::Local, "root/sub/page.html", "top" },
        { "?q", Kind::Local, "root/sub/page.html", nullptr },
        { "", Kind::Local, "root/sub/page.html", nullptr },
        { "HTTPS://example.org/a#b", Kind::Remote, "HTTPS://example.org/a#b", nullptr },
        { "//example.org/a", Kind::Skipped, "", nullptr },
        { "mailto:a@b", Kind::Skipped, "", nullptr },
        { "javascript:go()", Kind::Skipped, "", nullptr },
        { "file:///etc/x%20y#f", Kind::Local, "/etc/x y", "f" },
        { "file://localhost/../etc/x", Kind::Local, "/etc/x", nullptr },
        { "file://server/x", Kind::Skipped, "", nullptr },
    };
    for (const Case& c : cases) {
        const ResolvedReference r = ResolveReference(c.sTarget, base, "root");
        EXPECT_EQ(r.kind, c.kind) << c.sTarget;
        EXPECT_EQ(c.kind == Kind::Remote ? r.sUrl : r.sPath, c.sPath) << c.sTarget;
        EXPECT_EQ(r.bHasFragment, c.sFragment != nullptr) << c.sTarget;
        if (c.sFragment) {
            EXPECT_EQ(r.sFragment, c.sFragment) << c.sTarget;
        }
    }
}

TEST(ReferenceResolution, BaseHrefChangesWhereReferencesLead)
{
    const ReferenceBase page = SiteBase("/sub/based.html");
    const ReferenceBase local = ResolveBase("../other/", page);
    EXPECT_EQ(ResolveReference("t.html", local, "r").sPath, "r/other/t.html");
    EXPECT_EQ(ResolveReference("/t.html", local, "r").sPath, "r/t.html");
    const ReferenceBase remote = ResolveBase("https://example.org/docs/index.html?x", page);
    const ResolvedReference r = ResolveReference("../a.html#f", remote, "r");
    EXPECT_EQ(r.kind, Kind::Remote);
    EXPECT_EQ(r.sUrl, "https://example.org/a.html#f");
    EXPECT_EQ(ResolveReference("//cdn.example/x.js", remote, "r").sUrl, "https://cdn.example/x.js");
    // A base of another scheme leaves the page's own.
    EXPECT_EQ(ResolveReference("t.html", ResolveBase("mailto:x", page), "r").sPath, "r/sub/t.html");
}

TEST(ReferenceResolution, APagePathWithPercentSignsIsNotDecodedTwice)
{
    const ReferenceBase base = SiteBase("/100%25/a#b/page.html");
    EXPECT_EQ(ResolveReference("x.html", base, "r").sPath, "r/100%25/a#b/x.html");
}

} // namespace
