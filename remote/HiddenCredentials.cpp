#include "remote/HiddenCredentials.h"

namespace {

// Where the credentials of the URL whose "://" ends at nFrom end: the position of the last
// "@" of its authority; npos when it has none.
size_t CredentialsEnd(std::string_view s, size_t nFrom)
{
    const size_t nAuthorityEnd = std::min(s.find_first_of("/?#", nFrom), s.size());
    const size_t nAt = s.substr(nFrom, nAuthorityEnd - nFrom).rfind('@');
    return nAt == std::string_view::npos ? std::string_view::npos : nFrom + nAt;
}

} // namespace

std::string HideCredentials(std::string_view sText)
{
    if (sText.find('@') == std::string_view::npos)
        return std::string(sText);
    std::string sOut;
    size_t nDone = 0;
    for (size_t nScheme = sText.find("://"); nScheme != std::string_view::npos;
         nScheme = sText.find("://", nDone)) {
        const size_t nFrom = nScheme + 3;
        const size_t nAt = CredentialsEnd(sText, nFrom);
        sOut.append(sText.substr(nDone, nFrom - nDone));
        nDone = nFrom;
        if (nAt == std::string_view::npos)
            continue;
        const std::string_view sUser = sText.substr(nFrom, nAt - nFrom);
        const size_t nColon = sUser.find(':');
        if (nColon != std::string_view::npos && nColon > 0) {
            sOut.append(sUser.substr(0, nColon));
            sOut += ":***";
        } else {
            sOut += "***";
        }
        nDone = nAt;
    }
    sOut.append(sText.substr(nDone));
    return sOut;
}

bool HasCredentials(std::string_view sUrl)
{
    const size_t nScheme = sUrl.find("://");
    return nScheme != std::string_view::npos
        && CredentialsEnd(sUrl, nScheme + 3) != std::string_view::npos;
}
