#pragma once
// Environment and locale guards for tests: each sets what a test needs for its own lifetime and
// puts back what was there before.

#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace testing_support {

// Sets one environment variable, or removes it (sValue nullptr), for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* sName, const char* sValue) : mName(sName)
    {
        if (const char* old = std::getenv(sName))
            mOld = old;
        if (sValue)
            ::setenv(sName, sValue, 1);
        else
            ::unsetenv(sName);
    }
    ScopedEnv(const char* sName, const std::string& sValue) : ScopedEnv(sName, sValue.c_str()) { }
    ~ScopedEnv()
    {
        if (mOld)
            ::setenv(mName.c_str(), mOld->c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// The user's locale as LANG alone names it (nullptr: none at all), LC_ALL and LC_NUMERIC removed.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* sLang) : mLang("LANG", sLang) { }

private:
    ScopedEnv mAll { "LC_ALL", nullptr };
    ScopedEnv mNumeric { "LC_NUMERIC", nullptr };
    ScopedEnv mLang;
};

// True when the numeric part of the locale sLocale is installed.
inline bool LocaleInstalled(const char* sLocale)
{
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, sLocale, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return false;
    ::freelocale(loc);
    return true;
}

} // namespace testing_support
