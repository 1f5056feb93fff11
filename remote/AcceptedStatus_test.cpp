#include "remote/AcceptedStatus.h"

#include <gtest/gtest.h>

TEST(AcceptedStatus, DefaultIsEverySuccess)
{
    const AcceptedStatus accepted;
    EXPECT_TRUE(accepted.Accepts(200));
    EXPECT_TRUE(accepted.Accepts(299));
    EXPECT_FALSE(accepted.Accepts(199));
    EXPECT_FALSE(accepted.Accepts(300));
    EXPECT_FALSE(accepted.Accepts(404));
}

TEST(AcceptedStatus, ListsOfCodesAndRanges)
{
    AcceptedStatus accepted;
    ASSERT_TRUE(accepted.Parse("200..299,403"));
    EXPECT_TRUE(accepted.Accepts(204));
    EXPECT_TRUE(accepted.Accepts(403));
    EXPECT_FALSE(accepted.Accepts(404));
    ASSERT_TRUE(accepted.Parse("404"));
    EXPECT_FALSE(accepted.Accepts(200)); // the list replaces the default
    EXPECT_TRUE(accepted.Accepts(404));
    for (const char* bad : { "", ",", "200,", "abc", "99", "1000", "299..200", "200..", "..300",
                             "200-299", "200...299", " 200", "2e2" }) {
        AcceptedStatus unchanged;
        EXPECT_FALSE(unchanged.Parse(bad)) << bad;
        EXPECT_TRUE(unchanged.Accepts(200)) << bad;
    }
}
