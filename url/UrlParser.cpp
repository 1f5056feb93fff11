#include "url/UrlParser.h"

#include "url/SpecialScheme.h"
#include "url/Utf8Repair.h"

namespace url {

namespace {

// The input as the machine reads it: without leading and trailing C0 controls and spaces,
// without tabs and line breaks, and with invalid UTF-8 replaced.
std::string Prepared(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    std::string sOut;
    sOut.reserve(s.size());
    for (char c : s)
        if (c != '\t' && c != '\n' && c != '\r')
            sOut += c;
    return WithInvalidUtf8Replaced(sOut);
}

} // namespace

UrlParser::UrlParser(std::string_view sInput, const UrlParts* pBase)
    : msInput(sInput), mpBase(pBase)
{ }

std::optional<UrlParts> UrlParser::Run()
{
    const auto nSize = static_cast<std::ptrdiff_t>(msInput.size());
    for (;;) {
        const int c = mnPointer >= 0 && mnPointer < nSize
            ? static_cast<unsigned char>(msInput[mnPointer])
            : kEof;
        if (!Step(c))
            return std::nullopt;
        if (mnPointer >= nSize)
            break;
        ++mnPointer;
    }
    return std::move(mUrl);
}

bool UrlParser::Step(int c)
{
    switch (mState) {
    case State::SchemeStart:
        return SchemeStart(c);
    case State::Scheme:
        return Scheme(c);
    case State::NoScheme:
        return NoScheme(c);
    case State::SpecialRelativeOrAuthority:
        return SpecialRelativeOrAuthority(c);
    case State::PathOrAuthority:
        return PathOrAuthority(c);
    case State::Relative:
        return Relative(c);
    case State::RelativeSlash:
        return RelativeSlash(c);
    case State::SpecialAuthoritySlashes:
        return SpecialAuthoritySlashes(c);
    case State::SpecialAuthorityIgnoreSlashes:
        return SpecialAuthorityIgnoreSlashes(c);
    case State::Authority:
        return Authority(c);
    case State::Host:
        return HostState(c);
    case State::Port:
        return Port(c);
    case State::File:
        return File(c);
    case State::FileSlash:
        return FileSlash(c);
    case State::FileHost:
        return FileHost(c);
    case State::PathStart:
        return PathStart(c);
    case State::Path:
        return Path(c);
    case State::OpaquePath:
        return OpaquePath(c);
    case State::Query:
        return Query(c);
    case State::Fragment:
        return Fragment(c);
    }
    return false;
}

int UrlParser::Next() const
{
    const std::ptrdiff_t i = mnPointer + 1;
    return i >= 0 && i < static_cast<std::ptrdiff_t>(msInput.size())
        ? static_cast<unsigned char>(msInput[i])
        : kEof;
}

std::string_view UrlParser::Remaining() const
{
    return mnPointer < static_cast<std::ptrdiff_t>(msInput.size()) ? msInput.substr(mnPointer)
                                                                   : std::string_view();
}

bool UrlParser::EndsAuthority(int c) const
{
    return c == kEof || c == '/' || c == '?' || c == '#' || (mbSpecial && c == '\\');
}

void UrlParser::SetScheme(std::string sScheme)
{
    mUrl.sScheme = std::move(sScheme);
    mbSpecial = IsSpecialScheme(mUrl.sScheme);
}

void UrlParser::StartQuery()
{
    mUrl.query.emplace();
    mState = State::Query;
}

void UrlParser::StartFragment()
{
    mUrl.fragment.emplace();
    mState = State::Fragment;
}

void UrlParser::TakeBaseAuthority()
{
    mUrl.sUsername = mpBase->sUsername;
    mUrl.sPassword = mpBase->sPassword;
    mUrl.host = mpBase->host;
    mUrl.port = mpBase->port;
}

std::optional<Url> Parse(std::string_view sInput, const Url* base, std::string& sWhy)
{
    const std::string sPrepared = Prepared(sInput);
    UrlParser parser(sPrepared, base ? &base->Parts() : nullptr);
    std::optional<UrlParts> parts = parser.Run();
    if (!parts) {
        sWhy = parser.Why();
        return std::nullopt;
    }
    return Url(std::move(*parts));
}

std::optional<Url> Parse(std::string_view sInput, const Url* base)
{
    std::string sWhy;
    return Parse(sInput, base, sWhy);
}

} // namespace url
