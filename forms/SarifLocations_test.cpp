#include "forms/SarifLocations.h"

#include <gtest/gtest.h>

namespace {

TEST(SarifLocations, PathsAreMadeAbsoluteAndNormalisedAsText)
{
    const std::pair<const char*, const char*> cases[] = {
        { "site/a.html", "/work/site/a.html" },
        { "./site//a.html", "/work/site/a.html" },
        { "site/../b/./c", "/work/b/c" },
        { "/abs/x/", "/abs/x" },
        { "../../../up", "/up" },
        { ".", "/work" },
    };
    for (const auto& [sPath, sWant] : cases)
        EXPECT_EQ(NormalisedAbsolute(sPath, "/work"), sWant) << sPath;
}

// Each page relative to the innermost root holding it, however the root and the page are
// spelled; a page below none keeps its path as given.
TEST(SarifLocations, PagesAreNamedRelativeToTheirRoot)
{
    const SarifLocations locations({ "site//", "./site/docs", "/other", "site" }, "/work");
    EXPECT_EQ(locations.BaseIds().dump(),
              "{\"ROOT\":{\"uri\":\"file:///work/site/\"},"
              "\"ROOT2\":{\"uri\":\"file:///work/site/docs/\"},"
              "\"ROOT3\":{\"uri\":\"file:///other/\"}}");
    const std::pair<const char*, const char*> cases[] = {
        { "site/a b.html", "{\"uri\":\"a%20b.html\",\"uriBaseId\":\"ROOT\"}" },
        { "site/docs/x.html", "{\"uri\":\"x.html\",\"uriBaseId\":\"ROOT2\"}" },
        { "/work/site/docs/../y.html", "{\"uri\":\"y.html\",\"uriBaseId\":\"ROOT\"}" },
        { "/other/z.html", "{\"uri\":\"z.html\",\"uriBaseId\":\"ROOT3\"}" },
        { "./elsewhere/w.html", "{\"uri\":\"elsewhere/w.html\"}" },
        { "sitemap.html", "{\"uri\":\"sitemap.html\"}" },
    };
    for (const auto& [sPage, sWant] : cases)
        EXPECT_EQ(locations.LocationOf(sPage).dump(), sWant) << sPage;
    EXPECT_EQ(SarifLocations({}, "/work").BaseIds().dump(), "{}");
}

} // namespace
