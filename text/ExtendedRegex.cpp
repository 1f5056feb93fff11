/*
 * Wraps the POSIX regcomp, regexec and regfree calls: Compile builds the expression or reports the
 * error, Search runs it, and the destructor frees it.
 */
#include "text/ExtendedRegex.h"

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
    // REG_STARTEND: the text's end is given, not found at a NUL.
    regmatch_t range[1];
    // Read by regexec as the bounds to search.
    range[0].rm_so = 0;
    range[0].rm_eo = static_cast<regoff_t>(sText.size());
    // An empty view may hold a null pointer, which regexec must not get.
    const char* p = sText.empty() ? "" : sText.data();
    return regexec(&mCompiled->regex, p, 1, range, REG_STARTEND) == 0;
}

} // namespace text
