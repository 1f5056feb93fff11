/*
 * Checks digit grouping with a fixed separator, padding to two digits, and the separator that
 * FormatThousands takes from the user's locale.
 */
#include "platform/NumberFormat.h"

#include "tests/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

struct Case
{
    int64_t n;
    const char* want;
};

} // namespace

TEST(NumberFormat, GroupsDigitsInThrees)
{
    // 999 and 1000 lie on either side of the first separator, and 2147483648 is one more than a
    // 32-bit int can hold.
    const Case cases[] = {
        { 0, "0" },
        { 7, "7" },
        { 999, "999" },
        { 1000, "1.000" },
        { 1048576, "1.048.576" },
        { 2147483648LL, "2.147.483.648" },
        { -1234, "-1.234" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatGrouped(c.n, "."), c.want) << c.n;
    EXPECT_EQ(FormatTwoDigits(1), "01");
    EXPECT_EQ(FormatTwoDigits(12), "12");
    EXPECT_EQ(FormatTwoDigits(123), "123");
}

using testing_support::LocaleInstalled;
using testing_support::ScopedLocale;

TEST(NumberFormat, TakesTheSeparatorFromTheUserLocale)
{
    {
        ScopedLocale env(nullptr);
        EXPECT_EQ(FormatThousands(1048576), "1,048,576") << "no locale: a comma";
    }
    {
        ScopedLocale env("xx_NOT_INSTALLED.UTF-8");
        EXPECT_EQ(FormatThousands(1048576), "1,048,576") << "a locale that is not installed";
    }
    // Only the checks below need a real locale, so those above have run even when the test is
    // skipped here.
    if (!LocaleInstalled("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    ScopedLocale env("de_DE.UTF-8");
    // The blocks above left a comma in this thread's cache, so a point shows that it was read
    // anew.
    EXPECT_EQ(FormatThousands(1048576), "1.048.576");
    // The short cut for numbers without a separator ends where the first one is due.
    for (const Case& c : { Case { 999, "999" }, Case { 1000, "1.000" }, Case { -999, "-999" },
                           Case { -1000, "-1.000" }, Case { 0, "0" } })
        EXPECT_EQ(FormatThousands(c.n), c.want) << c.n;
}
