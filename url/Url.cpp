#include "url/Url.h"

#include "url/SpecialScheme.h"

namespace url {

bool Url::IsSpecial() const
{
    return IsSpecialScheme(mParts.sScheme);
}

std::string Url::Href() const
{
    const UrlParts& p = mParts;
    std::string s = p.sScheme;
    s += ':';
    if (p.host) {
        s += "//";
        if (!p.sUsername.empty() || !p.sPassword.empty()) {
            s += p.sUsername;
            if (!p.sPassword.empty()) {
                s += ':';
                s += p.sPassword;
            }
            s += '@';
        }
        s += p.host->sSerialized;
        if (p.port) {
            s += ':';
            s += std::to_string(*p.port);
        }
    } else if (!p.bOpaquePath && p.nPathSegments > 1 && p.sPath.starts_with("//")) {
        // Without "/." the empty first segment would read back as the start of a host.
        s += "/.";
    }
    s += p.sPath;
    if (p.query) {
        s += '?';
        s += *p.query;
    }
    if (p.fragment) {
        s += '#';
        s += *p.fragment;
    }
    return s;
}

std::string Url::Origin() const
{
    const std::string& sScheme = mParts.sScheme;
    if (sScheme == "blob") {
        // The origin of the address the blob was made under, when it is one of the web's.
        const std::optional<Url> inner = Parse(mParts.sPath);
        if (inner && (inner->mParts.sScheme == "http" || inner->mParts.sScheme == "https"))
            return inner->Origin();
        return "null";
    }
    if (sScheme != "http" && sScheme != "https" && sScheme != "ws" && sScheme != "wss"
        && sScheme != "ftp")
        return "null";
    return sScheme + "://" + Host();
}

std::string Url::Protocol() const
{
    return mParts.sScheme + ":";
}

std::string Url::Host() const
{
    if (!mParts.host)
        return {};
    if (!mParts.port)
        return mParts.host->sSerialized;
    return mParts.host->sSerialized + ":" + std::to_string(*mParts.port);
}

std::string Url::Hostname() const
{
    return mParts.host ? mParts.host->sSerialized : std::string();
}

std::string Url::Port() const
{
    return mParts.port ? std::to_string(*mParts.port) : std::string();
}

std::string Url::Search() const
{
    if (!mParts.query || mParts.query->empty())
        return {};
    return "?" + *mParts.query;
}

std::string Url::Hash() const
{
    if (!mParts.fragment || mParts.fragment->empty())
        return {};
    return "#" + *mParts.fragment;
}

Url Url::WithoutFragment() const
{
    Url copy = *this;
    copy.mParts.fragment.reset();
    return copy;
}

} // namespace url
