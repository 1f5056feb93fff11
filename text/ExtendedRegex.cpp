#include "text/ExtendedRegex.h"

#include <string>

#include <regex.h>

namespace text {

struct ExtendedRegex::Compiled
{
    regex_t regex;
};

ExtendedRegex::ExtendedRegex() : mCompiled(std::make_unique<Compiled>()) { }

ExtendedRegex::~ExtendedRegex()
{
    // Compile empties mCompiled when regcomp fails, so regfree meets only a compiled expression.
    if (mCompiled)
        regfree(&mCompiled->regex);
}

std::unique_ptr<ExtendedRegex> ExtendedRegex::Compile(const std::string& sPattern,
                                                      std::string& sError)
{
    std::unique_ptr<ExtendedRegex> r(new ExtendedRegex());
    const int nError = regcomp(&r->mCompiled->regex, sPattern.c_str(), REG_EXTENDED | REG_NOSUB);
    if (nError != 0) {
        char sBuffer[256];
        // The message must be fetched before the reset below destroys the regex_t.
        regerror(nError, &r->mCompiled->regex, sBuffer, sizeof sBuffer);
        sError = sBuffer;
        r->mCompiled.reset(); // nothing to free
        return nullptr;
    }
    return r;
}

bool ExtendedRegex::Search(std::string_view sText) const
{
    // REG_STARTEND: the text's end is given, not found at a NUL. The text is a view, often into
    // a page, with no NUL after it: it is matched from a copy that has one, as some
    // implementations (and the sanitizers' view of regexec) read up to a NUL all the same.
    thread_local std::string sTerminated;
    sTerminated.assign(sText);
    regmatch_t range[1];
    range[0].rm_so = 0;
    range[0].rm_eo = static_cast<regoff_t>(sTerminated.size());
    return regexec(&mCompiled->regex, sTerminated.c_str(), 1, range, REG_STARTEND) == 0;
}

} // namespace text
