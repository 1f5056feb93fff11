/*
 * Checks where references lead by comparing strings: a base is made from a page path or a base
 * address, a target is resolved against it, and the kind, path or URL and fragment that come back
 * are compared with what is wanted. Most tests state the wanted result outright, in tables or
 * single checks. Two instead resolve each target twice, as written and with a tab appended, and
 * want both answers equal, which holds the short way without the URL parser to the parser's own
 * result. The tests share no state, so they can run in any order.
 */
#include "check/ReferenceResolution.h"

#include <gtest/gtest.h>

namespace {

using Kind = ResolvedReference::Kind;

// The calls leave bEncoded at its default of true, so "%2e" in either case counts as a dot here.
// An empty segment is a segment like any other: in "/a/b//../../c" the first ".." takes away the
// empty one after "b", the second takes "b", and "/a/c" is left.
TEST(ReferenceResolution, DotSegmentsAreRemovedAndClampedAtTheRoot)
{
    struct Case
    {
        // Has to begin with "/", which RemoveDotSegments requires. A dot segment at the end leaves
        // its slash behind, so "/a/b/.." gives "/a/" and not "/a".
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

// Dot segments are removed once before and once after decoding. In "..%2F..%2Fsecret.txt" the
// parser sees a single segment; only decoding turns it into "../../secret.txt", and the second
// removal then stops it at the root.
TEST(ReferenceResolution, ReferencesOfAPageBelowTheRoot)
{
    // The page's folder is "/sub/". So "../../../secret.txt" reaches "/" with its first "..", the
    // other two stay there, and the file is "root/secret.txt".
    const ReferenceBase base = SiteBase("/sub/page.html");
    struct Case
    {
        // A "\x" escape in a literal runs on over every hex digit that follows it. A new row with
        // a letter from a to f or a digit straight after such a byte needs its literal split in
        // two.
        const char* sTarget;
        Kind kind;
        // Empty for Skipped and OutsideRoot, where the row then demands that no path was filled
        // in.
        const char* sPath; // Local: the path; Remote: the URL
        // An empty string is not the same as nullptr: it would want a "#" with nothing after it.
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
        // Bytes that are no UTF-8 name the file of those bytes; UTF-8 stays UTF-8.
        { "caf\xE9.html#\xE9", Kind::Local, "root/sub/caf\xE9.html", "\xE9" },
        { "caf\xC3\xA9 x.html", Kind::Local, "root/sub/caf\xC3\xA9 x.html", nullptr },
        { "a%2.html", Kind::Local, "root/sub/a%2.html", nullptr },
        { "..\\x.html", Kind::Local, "root/x.html", nullptr },
        { "#top", Kind::Local, "root/sub/page.html", "top" },
        { "?q", Kind::Local, "root/sub/page.html", nullptr },
        { "", Kind::Local, "root/sub/page.html", nullptr },
        { " \t ", Kind::Local, "root/sub/page.html", nullptr },
        { " #x", Kind::Local, "root/sub/page.html", "x" },
        { "HTTPS://Example.org/a#b", Kind::Remote, "https://example.org/a#b", "b" },
        { "http://host\\page", Kind::Remote, "http://host/page", nullptr },
        { "http://h:80/x", Kind::Remote, "http://h/x", nullptr },
        { "https://h:443/a/%2E/b/%2e%2E/c?q#f g", Kind::Remote, "https://h/a/c?q#f g", "f g" },
        { "http://h/a b", Kind::Remote, "http://h/a%20b", nullptr },
        { "http://h/\xE9?\xC3\xA9#\xE9", Kind::Remote, "http://h/%E9?%C3%A9#\xE9", "\xE9" },
        { "http://[::1", Kind::Remote, "http://[::1", nullptr }, // named invalid when asked
        { "%2e%2E/x.html", Kind::Local, "root/x.html", nullptr },
        { "a/%2E/b.html", Kind::Local, "root/sub/a/b.html", nullptr },
        { "//example.org/a", Kind::Skipped, "", nullptr },
        { "mailto:a@b", Kind::Skipped, "", nullptr },
        { "javascript:go()", Kind::Skipped, "", nullptr },
        // No file: URL leads into a root whose absolute path is not known.
        { "file:///etc/x%20y#f", Kind::OutsideRoot, "", "f" },
        { "file://localhost/../etc/x", Kind::OutsideRoot, "", nullptr },
        { "file://server/x", Kind::Skipped, "", nullptr },
    };
    for (const Case& c : cases) {
        // The plain string picks the overload without published addresses, so every http and https
        // row stays Remote.
        const ResolvedReference r = ResolveReference(c.sTarget, base, "root");
        EXPECT_EQ(r.kind, c.kind) << c.sTarget;
        EXPECT_EQ(c.kind == Kind::Remote ? r.sUrl : r.sPath, c.sPath) << c.sTarget;
        // Checked for every kind: a file: URL outside the root still reports its fragment.
        EXPECT_EQ(r.bHasFragment, c.sFragment != nullptr) << c.sTarget;
        // A null pointer must not reach the comparison with a std::string, which would read
        // through it.
        if (c.sFragment) {
            EXPECT_EQ(r.sFragment, c.sFragment) << c.sTarget;
        }
    }
}

TEST(ReferenceResolution, FileUrlsAndPublishedAddressesLeadBelowTheRoot)
{
    const ReferenceBase base = SiteBase("/sub/page.html");
    // The two folders play different parts: file: URLs are matched against "/srv/site", while
    // results are joined to "root". The match ends at a whole segment, so "/srv/sitex/a.html" is
    // outside.
    ReferenceRoot root { "root", "/srv/site", {} };
    for (const char* s : { "https://example.org/docs/", "http://example.org:8080/x?q#f" })
        root.siteUrls.push_back(*SiteUrlOf(s));
    EXPECT_FALSE(SiteUrlOf("mailto:a@b"));
    EXPECT_FALSE(SiteUrlOf("not a url"));
    struct Case
    {
        const char* sTarget;
        Kind kind;
        const char* sPath; // Local: the path; Remote: the URL
        // What remains after the published address or the absolute root is taken off, decoded;
        // empty for Remote and OutsideRoot.
        const char* sUrlPath;
    } cases[] = {
        { "file:///srv/site/a%20b.html#f", Kind::Local, "root/a b.html", "/a b.html" },
        { "file://localhost/srv/site/x/../../site/b.html", Kind::Local, "root/b.html", "/b.html" },
        { "file:///srv/site", Kind::Local, "root/", "/" },
        { "FILE:///srv/site/", Kind::Local, "root/", "/" },
        { "file:///srv/sitex/a.html", Kind::OutsideRoot, "", "" },
        { "file:///srv/site/../../etc/shadow", Kind::OutsideRoot, "", "" },
        { "file:///etc/shadow", Kind::OutsideRoot, "", "" },
        { "file:///srv/site/%2e%2e/x", Kind::OutsideRoot, "", "" },
        { "https://example.org/docs/std/index.html#f", Kind::Local, "root/std/index.html",
          "/std/index.html" },
        { "https://EXAMPLE.org:443/docs/a/../b.html?q", Kind::Local, "root/b.html", "/b.html" },
        { "https://example.org/docs\\c.html", Kind::Local, "root/c.html", "/c.html" },
        // Above the published address is outside the site.
        { "https://example.org/docs/%2e%2e/up.html", Kind::Remote, "https://example.org/up.html",
          "" },
        { "https://example.org/docs", Kind::Remote, "https://example.org/docs", "" },
        { "https://example.org/other/a.html", Kind::Remote, "https://example.org/other/a.html",
          "" },
        { "http://example.org/docs/a.html", Kind::Remote, "http://example.org/docs/a.html", "" },
        { "https://user@example.org/docs/a.html", Kind::Remote,
          "https://user@example.org/docs/a.html", "" },
        { "http://example.org:8080/x/y.html", Kind::Local, "root/y.html", "/y.html" },
        { "http://example.org/x/y.html", Kind::Remote, "http://example.org/x/y.html", "" },
    };
    for (const Case& c : cases) {
        const ResolvedReference r = ResolveReference(c.sTarget, base, root);
        EXPECT_EQ(r.kind, c.kind) << c.sTarget;
        EXPECT_EQ(c.kind == Kind::Remote ? r.sUrl : r.sPath, c.sPath) << c.sTarget;
        EXPECT_EQ(r.sUrlPath, c.sUrlPath) << c.sTarget;
    }
    // Relative references against a published base lead below the root too.
    const ReferenceBase published = ResolveBase("https://example.org/docs/sub/", base);
    EXPECT_EQ(ResolveReference("../a.html", published, root).sPath, "root/a.html");
    // From "/docs/sub/", one ".." stays within "/docs/" and gives a local file, while two arrive
    // at "/a.html", above the published address, and so give a remote URL.
    EXPECT_EQ(ResolveReference("../../a.html", published, root).sUrl, "https://example.org/a.html");
}

// The plain paths that are resolved without the URL parser come out as the parser resolves
// them.
TEST(ReferenceResolution, PlainPathsResolveAsTheParserDoes)
{
    // "/100%/x y/p.html" holds a bare percent sign and a space, which the base must encode for the
    // parser yet give back unchanged in a file path.
    for (const char* sBase :
         { "/sub/page.html", "/a/b/", "/", "/100%/x y/p.html", "/a/b/c/d.html" }) {
        const ReferenceBase base = SiteBase(sBase);
        // The same text, this time as an absolute path outside the root.
        const ReferenceBase file = FileBase(sBase);
        // A <base href> whose "%2F" decodes to a "/" and whose "%2e" is a dot.
        const ReferenceBase based = ResolveBase("x%2F..%2F%2e%2e/y/", base);
        for (const char* sTarget :
             { "x.html", "../x.html", "a/./b/../c.html#f", "/x/..", "..", ".", "a//b", "x.html?q=1",
               "!$&'()*+,;=@~_-", "../../../x", "x#a b", "/" }) {
            // Spelled with a tab, the target is no longer plain and goes through the parser.
            const std::string sParsed = std::string(sTarget) + "\t";
            for (const ReferenceBase* b : { &base, &file, &based }) {
                const ResolvedReference plain = ResolveReference(sTarget, *b, "r");
                const ResolvedReference parsed = ResolveReference(sParsed, *b, "r");
                EXPECT_EQ(plain.kind, parsed.kind) << sBase << " " << sTarget;
                // Shows only that both ways agree; the wanted paths themselves are fixed by the
                // tables above.
                EXPECT_EQ(plain.sPath, parsed.sPath) << sBase << " " << sTarget;
                EXPECT_EQ(plain.sUrlPath, parsed.sUrlPath) << sBase << " " << sTarget;
                EXPECT_EQ(plain.sFragment, parsed.sFragment) << sBase << " " << sTarget;
            }
        }
    }
}

// Absolute URLs already written as the parser writes them are taken as they are, without it:
// each comes out as the parser's serialization whether or not it is (a tab, which the parser
// drops, sends it through the parser).
TEST(ReferenceResolution, AbsoluteUrlsComeOutInTheParsersForm)
{
    const ReferenceBase base = SiteBase("/p.html");
    for (const char* s : { "https://example.org/a/b.html?q=1&r=%20#f",
                           "http://example.org:8080/",
                           "http://h:80/x",
                           "https://h:443/",
                           "https://h:0443/",
                           "http://h:65536/",
                           "https://EXAMPLE.org/",
                           "https://xn--bcher-kva.example/",
                           "https://xn--x.example/",
                           "http://1.2.3.4/",
                           "http://a.0x7f/",
                           "http://a.b./x",
                           "http://a..b/x",
                           "http://h/a/./b",
                           "http://h/a/.b",
                           "http://h/a/%2E/b",
                           "http://h/a/%2e%2e/b",
                           "http://h/a b",
                           "http://h/a\\b",
                           "http://h/a^b{c}",
                           "http://h/?a'b",
                           "http://h/?a^b`",
                           "http://h/a#b c",
                           "http://h",
                           "https://h/x#",
                           "http://u@h/",
                           "http://h:/x",
                           "http://-a-.b/" }) {
        const ResolvedReference plain = ResolveReference(s, base, "r");
        const ResolvedReference parsed = ResolveReference(std::string(s) + "\t", base, "r");
        EXPECT_EQ(plain.kind, parsed.kind) << s;
        EXPECT_EQ(plain.sUrl, parsed.sUrl) << s;
        EXPECT_EQ(plain.sFragment, parsed.sFragment) << s;
    }
}

TEST(ReferenceResolution, BaseHrefChangesWhereReferencesLead)
{
    const ReferenceBase page = SiteBase("/sub/based.html");
    const ReferenceBase local = ResolveBase("../other/", page);
    // "../other/" from "/sub/" makes the base folder "/other/"; a target with a leading slash, as
    // in the next check, ignores that folder.
    EXPECT_EQ(ResolveReference("t.html", local, "r").sPath, "r/other/t.html");
    EXPECT_EQ(ResolveReference("/t.html", local, "r").sPath, "r/t.html");
    const ReferenceBase remote = ResolveBase("https://example.org/docs/index.html?x", page);
    // The base's file name and query drop out: "../a.html" starts from "/docs/" and ends at
    // "/a.html".
    const ResolvedReference r = ResolveReference("../a.html#f", remote, "r");
    EXPECT_EQ(r.kind, Kind::Remote);
    EXPECT_EQ(r.sUrl, "https://example.org/a.html#f");
    // The scheme comes from the remote base; against a page of the site the same form is Skipped.
    EXPECT_EQ(ResolveReference("//cdn.example/x.js", remote, "r").sUrl, "https://cdn.example/x.js");
    // A base of another scheme leaves the page's own.
    EXPECT_EQ(ResolveReference("t.html", ResolveBase("mailto:x", page), "r").sPath, "r/sub/t.html");
}

TEST(ReferenceResolution, APagePathWithPercentSignsIsNotDecodedTwice)
{
    // The folder is really named "100%25" on disk. SiteBase encodes its percent sign, giving
    // "100%2525", and the one decoding restores "100%25"; without that step the result would be
    // "100%", and the "#" would begin a fragment.
    const ReferenceBase base = SiteBase("/100%25/a#b/page.html");
    EXPECT_EQ(ResolveReference("x.html", base, "r").sPath, "r/100%25/a#b/x.html");
}

} // namespace
