// The states of the authority: the slashes before it, "user:password@", the host and the
// port.

#include "url/UrlParser.h"

#include "url/PercentEncoding.h"
#include "url/SpecialScheme.h"

namespace url {

bool UrlParser::SpecialAuthoritySlashes(int c)
{
    mState = State::SpecialAuthorityIgnoreSlashes;
    if (c == '/' && Next() == '/')
        ++mnPointer;
    else
        --mnPointer;
    return true;
}

bool UrlParser::SpecialAuthorityIgnoreSlashes(int c)
{
    if (c != '/' && c != '\\') {
        mState = State::Authority;
        --mnPointer;
    }
    return true;
}

bool UrlParser::Authority(int c)
{
    if (c == '@') {
        // What came before is user information; an "@" seen earlier belonged to it too.
        std::string& sTarget = mbPasswordTokenSeen ? mUrl.sPassword : mUrl.sUsername;
        if (mbAtSignSeen)
            sTarget += "%40";
        mbAtSignSeen = true;
        for (char b : msBuffer) {
            if (b == ':' && !mbPasswordTokenSeen) {
                mbPasswordTokenSeen = true;
                continue;
            }
            AppendPercentEncoded(mbPasswordTokenSeen ? mUrl.sPassword : mUrl.sUsername, b,
                                 EncodeSet::Userinfo);
        }
        msBuffer.clear();
        return true;
    }
    if (EndsAuthority(c)) {
        if (mbAtSignSeen && msBuffer.empty())
            return false; // "user@" and no host
        // Read the text since the last "@" again, as the host.
        mnPointer -= static_cast<std::ptrdiff_t>(msBuffer.size()) + 1;
        msBuffer.clear();
        mState = State::Host;
        return true;
    }
    msBuffer += static_cast<char>(c);
    return true;
}

bool UrlParser::HostState(int c)
{
    if (c == ':' && !mbInsideBrackets) {
        if (msBuffer.empty())
            return false;
        std::optional<url::Host> host = ParseHost(msBuffer, !mbSpecial, &msWhy);
        if (!host)
            return false;
        mUrl.host = std::move(*host);
        msBuffer.clear();
        mState = State::Port;
        return true;
    }
    if (EndsAuthority(c)) {
        --mnPointer;
        if (mbSpecial && msBuffer.empty())
            return false;
        std::optional<url::Host> host = ParseHost(msBuffer, !mbSpecial, &msWhy);
        if (!host)
            return false;
        mUrl.host = std::move(*host);
        msBuffer.clear();
        mState = State::PathStart;
        return true;
    }
    if (c == '[')
        mbInsideBrackets = true;
    else if (c == ']')
        mbInsideBrackets = false;
    msBuffer += static_cast<char>(c);
    return true;
}

bool UrlParser::Port(int c)
{
    if (c >= '0' && c <= '9') {
        // Leading zeros count for nothing, and six digits are past 65535 already: the buffer
        // stays short however long the port.
        if (msBuffer == "0")
            msBuffer.clear();
        if (msBuffer.size() < 6)
            msBuffer += static_cast<char>(c);
        return true;
    }
    if (!EndsAuthority(c))
        return false;
    if (!msBuffer.empty()) {
        const unsigned long nPort = std::stoul(msBuffer);
        if (nPort > 65535)
            return false;
        if (DefaultPort(mUrl.sScheme) == nPort)
            mUrl.port.reset();
        else
            mUrl.port = static_cast<uint16_t>(nPort);
        msBuffer.clear();
    }
    mState = State::PathStart;
    --mnPointer;
    return true;
}

} // namespace url
