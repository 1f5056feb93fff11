#include "platform/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

TEST(NumberFormat, GroupsDigitsInThrees)
{
    struct Case
    {
        int64_t n;
        const char* want;
    };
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

namespace {
// Sets the locale variables for one test and restores them afterwards.
class LocaleEnv
{
public:
    explicit LocaleEnv(const char* sLang)
    {
        for (const char* v : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
            const char* old = std::getenv(v);
            mSaved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(v);
        }
        if (sLang)
            ::setenv("LANG", sLang, 1);
    }
    ~LocaleEnv()
    {
        for (auto& [name, value] : mSaved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

bool Installed(const char* sLocale)
{
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, sLocale, static_cast<locale_t>(0));
    if (loc)
        ::freelocale(loc);
    return loc != static_cast<locale_t>(0);
}
} // namespace

TEST(NumberFormat, TakesTheSeparatorFromTheUserLocale)
{
    {
        LocaleEnv env(nullptr);
        EXPECT_EQ(FormatThousands(1048576), "1,048,576") << "no locale: a comma";
    }
    {
        LocaleEnv env("xx_NOT_INSTALLED.UTF-8");
        EXPECT_EQ(FormatThousands(1048576), "1,048,576") << "a locale that is not installed";
    }
    if (!Installed("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    LocaleEnv env("de_DE.UTF-8");
    EXPECT_EQ(FormatThousands(1048576), "1.048.576");
}
