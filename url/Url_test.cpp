#include "url/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The href of the input parsed against base (none when empty), or "failure".
std::string HrefOf(const std::string& sInput, const std::string& sBase = "")
{
    std::optional<url::Url> base;
    if (!sBase.empty()) {
        base = url::Parse(sBase);
        if (!base)
            return "base failure";
    }
    const std::optional<url::Url> u = url::Parse(sInput, base ? &*base : nullptr);
    return u ? u->Href() : "failure";
}

std::string Repeated(const std::string& s, size_t n)
{
    std::string sOut;
    sOut.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        sOut += s;
    return sOut;
}

struct Case
{
    const char* pName;
    std::string sInput;
    std::string sHref; // "failure" when the input is no address
};

TEST(Url, InvalidUtf8IsReadAsReplacementCharacters)
{
    // Each invalid piece is one U+FFFD (EF BF BD), encoded as any non-ASCII code point is; a
    // host cannot hold it.
    const Case cases[] = {
        { "lone continuation byte in the path", "https://h/a\x80z", "https://h/a%EF%BF%BDz" },
        { "byte that never starts a sequence", "https://h/\xFF", "https://h/%EF%BF%BD" },
        { "sequence cut short is one piece", "https://h/\xE2\x82z", "https://h/%EF%BF%BDz" },
        { "cut short at the end", "https://h/a\xF0\x9F\x98", "https://h/a%EF%BF%BD" },
        { "lead byte before ASCII", "https://h/?\xC3(", "https://h/?%EF%BF%BD(" },
        { "overlong form: a piece per byte", "https://h/\xC0\xAF", "https://h/%EF%BF%BD%EF%BF%BD" },
        { "surrogate: a piece per byte", "https://h/#\xED\xA0\x80",
          "https://h/#%EF%BF%BD%EF%BF%BD%EF%BF%BD" },
        { "past U+10FFFF", "https://h/\xF4\x90\x80\x80",
          "https://h/%EF%BF%BD%EF%BF%BD%EF%BF%BD%EF%BF%BD" },
        { "valid UTF-8 beside it stays", "https://h/\xC3\xA9\xFF", "https://h/%C3%A9%EF%BF%BD" },
        { "user information", "https://u\xFF@h/", "https://u%EF%BF%BD@h/" },
        { "opaque path", "mailto:a\xFF", "mailto:a%EF%BF%BD" },
        { "opaque host", "sc://h\xFF/", "sc://h%EF%BF%BD/" },
        { "domain",
          "https://ex\xFF"
          "ample.com/",
          "failure" },
        { "domain escape decoding to invalid UTF-8", "https://ex%FFample.com/", "failure" },
        { "escape decoding to valid UTF-8", "https://%C3%A9.com/", "https://xn--9ca.com/" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HrefOf(c.sInput), c.sHref) << c.pName;
}

TEST(Url, LongHostileInputsParseToTheirResult)
{
    const size_t n = 350'000; // about a megabyte of "../"
    const Case cases[] = {
        { "dot-dot segments climb no higher than the root", "https://h/" + Repeated("../", n) + "x",
          "https://h/x" },
        { "escaped dot-dot segments", "https://h/a/" + Repeated("%2E%2e/", n) + "x",
          "https://h/x" },
        { "dot-dot segments after as many segments",
          "https://h/" + Repeated("a/", n) + Repeated("../", n) + "x", "https://h/x" },
        { "a file path keeps its drive letter", "file:///C:/" + Repeated("../", n), "file:///C:/" },
        { "long first segment shortened again and again",
          "file:///" + Repeated("a", n) + Repeated("/b/..", n),
          "file:///" + Repeated("a", n) + "/" },
        { "single-dot segments", "https://h/" + Repeated("./", n) + "x", "https://h/x" },
        { "100,000 dots in a host", "https://" + Repeated("a.", 100'000) + "/",
          "https://" + Repeated("a.", 100'000) + "/" },
        { "100,000 dots and no label", "https://" + Repeated(".", 100'000) + "/",
          "https://" + Repeated(".", 100'000) + "/" },
        { "100,000 numbers taken for an IPv4 address", "https://" + Repeated("1.", 100'000) + "/",
          "failure" },
        { "100,000 labels in Unicode", "https://" + Repeated("\xC3\x9F.", 100'000) + "/",
          "https://" + Repeated("xn--zca.", 100'000) + "/" },
        { "100,000 labels in Unicode between ideographic full stops",
          "https://" + Repeated("\xC3\x9F\xE3\x80\x82", 100'000) + "/",
          "https://" + Repeated("xn--zca.", 100'000) + "/" },
        // The right-to-left rules hold for every label of a name with right-to-left text in
        // it, however far apart: "1a" may not start with a digit beside a Hebrew label.
        { "right-to-left rules across a long name",
          "https://\xD7\x90." + Repeated("a.", 100'000) + "1a/", "failure" },
        { "right-to-left rules across a short name", "https://\xD7\x90.1a/", "failure" },
        { "no right-to-left rules for a long name without such text",
          "https://\xC3\x9F." + Repeated("a.", 100'000) + "1a/",
          "https://xn--zca." + Repeated("a.", 100'000) + "1a/" },
        { "a number of a megabyte", "http://0x" + Repeated("f", 1'000'000) + "/", "failure" },
        { "a port of a megabyte of zeros", "http://h:" + Repeated("0", 1'000'000) + "80/",
          "http://h/" },
        { "a port of a megabyte of digits", "http://h:" + Repeated("9", 1'000'000) + "/",
          "failure" },
        { "an IPv6 address of a megabyte", "http://[" + Repeated("1:", 500'000) + "]/", "failure" },
        { "an at sign after every byte of the user", "https://" + Repeated("a@", n) + "h/",
          "https://" + Repeated("a%40", n - 1) + "a@h/" },
        { "a megabyte of controls around the input",
          Repeated(" ", 500'000) + "https://h/" + Repeated("\x01", 500'000), "https://h/" },
        { "a megabyte of tabs inside it", "https://h/" + Repeated("\t", 1'000'000) + "x",
          "https://h/x" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(HrefOf(c.sInput) == c.sHref) << c.pName;
}

TEST(Url, LongRelativeReferenceClimbsOutOfALongBase)
{
    const size_t n = 200'000;
    EXPECT_TRUE(HrefOf(Repeated("../", n) + "x", "https://h/" + Repeated("a/", n))
                == "https://h/x");
    EXPECT_TRUE(HrefOf(Repeated("../", n / 2) + "x", "https://h/" + Repeated("a/", n))
                == "https://h/" + Repeated("a/", n / 2) + "x");
}

TEST(Url, ComponentsAsAScriptReadsThem)
{
    const std::optional<url::Url> u
        = url::Parse("HTTPS://us%65r:pa:ss@EXAMPLE.com:8080/a/./b/../c?q=1#frag");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Href(), "https://us%65r:pa%3Ass@example.com:8080/a/c?q=1#frag");
    EXPECT_EQ(u->Protocol(), "https:");
    EXPECT_EQ(u->Username(), "us%65r");
    EXPECT_EQ(u->Password(), "pa%3Ass");
    EXPECT_EQ(u->Host(), "example.com:8080");
    EXPECT_EQ(u->Hostname(), "example.com");
    EXPECT_EQ(u->Port(), "8080");
    EXPECT_EQ(u->Pathname(), "/a/c");
    EXPECT_EQ(u->Search(), "?q=1");
    EXPECT_EQ(u->Hash(), "#frag");
    EXPECT_EQ(u->Origin(), "https://example.com:8080");
    EXPECT_TRUE(u->IsSpecial());
    EXPECT_FALSE(u->HasOpaquePath());
    ASSERT_TRUE(u->Parts().host);
    EXPECT_EQ(u->Parts().host->kind, url::HostKind::Domain);
    EXPECT_EQ(u->Parts().port, 8080);
}

TEST(Url, DefaultPortAndEmptyQueryAndFragmentReadAsNothing)
{
    const std::optional<url::Url> u = url::Parse("http://h:80/p?#");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Href(), "http://h/p?#");
    EXPECT_EQ(u->Port(), "");
    EXPECT_EQ(u->Host(), "h");
    EXPECT_EQ(u->Search(), "");
    EXPECT_EQ(u->Hash(), "");
    EXPECT_EQ(u->Parts().query, "");
    EXPECT_EQ(u->Parts().fragment, "");
}

TEST(Url, HostKinds)
{
    const struct
    {
        const char* pInput;
        url::HostKind kind;
        const char* pHostname;
    } cases[] = {
        { "http://Example.COM/", url::HostKind::Domain, "example.com" },
        { "http://0x7f.1/", url::HostKind::Ipv4, "127.0.0.1" },
        { "http://[0:0::1]/", url::HostKind::Ipv6, "[::1]" },
        { "sc://Opaque%41/", url::HostKind::Opaque, "Opaque%41" },
        { "file:///p", url::HostKind::Empty, "" },
        { "file://localhost/p", url::HostKind::Empty, "" },
    };
    for (const auto& c : cases) {
        const std::optional<url::Url> u = url::Parse(c.pInput);
        ASSERT_TRUE(u && u->Parts().host) << c.pInput;
        EXPECT_EQ(u->Parts().host->kind, c.kind) << c.pInput;
        EXPECT_EQ(u->Hostname(), c.pHostname) << c.pInput;
    }
}

TEST(Url, RelativeReferencesNeedABaseThatIsNotOpaque)
{
    EXPECT_EQ(HrefOf("/a"), "failure");
    EXPECT_EQ(HrefOf("a", "mailto:x"), "failure");
    EXPECT_EQ(HrefOf("#f", "mailto:x?q"), "mailto:x?q#f");
    EXPECT_EQ(HrefOf("../b?x#y", "https://h/a/c/d"), "https://h/a/b?x#y");
    EXPECT_EQ(HrefOf("//other/p", "https://h/a"), "https://other/p");
    EXPECT_EQ(HrefOf("?q", "https://h/a#f"), "https://h/a?q");
    EXPECT_EQ(HrefOf("", "https://h/a?q#f"), "https://h/a?q");
    EXPECT_EQ(HrefOf("http:p", "http://h/a/b"), "http://h/a/p");
}

TEST(Url, OriginOfEachKindOfAddress)
{
    const struct
    {
        const char* pInput;
        const char* pOrigin;
    } cases[] = {
        { "https://h:443/p", "https://h" }, { "ws://h:81/", "ws://h:81" },
        { "ftp://[::1]/", "ftp://[::1]" },  { "blob:https://h:8080/uuid", "https://h:8080" },
        { "blob:ftp://h/uuid", "null" },    { "blob:blob:https://h/uuid", "null" },
        { "blob:not an address", "null" },  { "file:///etc/passwd", "null" },
        { "mailto:x@h", "null" },           { "sc://h/", "null" },
    };
    for (const auto& c : cases) {
        const std::optional<url::Url> u = url::Parse(c.pInput);
        ASSERT_TRUE(u) << c.pInput;
        EXPECT_EQ(u->Origin(), c.pOrigin) << c.pInput;
    }
}

TEST(Url, BlobOriginReadsTheInnerAddressOnlyOnce)
{
    // A chain of blob: schemes is no address of the web, however long.
    const std::optional<url::Url> u = url::Parse(Repeated("blob:", 100'000) + "https://h/");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Origin(), "null");
}

TEST(Url, WithoutFragmentKeepsAllButTheFragment)
{
    const std::optional<url::Url> u = url::Parse("https://u@h/p?q#f");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->WithoutFragment().Href(), "https://u@h/p?q");
    EXPECT_EQ(u->Href(), "https://u@h/p?q#f");
    const std::optional<url::Url> empty = url::Parse("https://h/#");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->WithoutFragment().Href(), "https://h/");
}

TEST(Url, PathThatWouldReadAsAHostIsWrittenWithADot)
{
    // "web+demo:/.//p" keeps its empty first segment; without the "/." it would read back as
    // a host.
    const std::optional<url::Url> u = url::Parse("web+demo:/.//p");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->Href(), "web+demo:/.//p");
    EXPECT_EQ(u->Pathname(), "//p");
    EXPECT_EQ(HrefOf(u->Href()), u->Href());
}

} // namespace
