// The states of the scheme, and of the relative forms that take the rest from the base.

#include "url/UrlParser.h"

#include "text/AsciiBytes.h"
#include "url/PathSegments.h"

namespace url {

namespace {

bool IsAsciiAlpha(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlphanumeric(int c)
{
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9');
}

} // namespace

bool UrlParser::SchemeStart(int c)
{
    if (IsAsciiAlpha(c)) {
        msBuffer += text::LowerAscii(static_cast<char>(c));
        mState = State::Scheme;
    } else {
        mState = State::NoScheme;
        --mnPointer;
    }
    return true;
}

bool UrlParser::Scheme(int c)
{
    if (IsAsciiAlphanumeric(c) || c == '+' || c == '-' || c == '.') {
        msBuffer += text::LowerAscii(static_cast<char>(c));
        return true;
    }
    if (c != ':') {
        // Not a scheme after all: read the text again as a relative reference.
        msBuffer.clear();
        mState = State::NoScheme;
        mnPointer = -1;
        return true;
    }
    SetScheme(std::move(msBuffer));
    msBuffer.clear();
    if (mUrl.sScheme == "file") {
        mState = State::File;
    } else if (mbSpecial && mpBase && mpBase->sScheme == mUrl.sScheme) {
        mState = State::SpecialRelativeOrAuthority;
    } else if (mbSpecial) {
        mState = State::SpecialAuthoritySlashes;
    } else if (Next() == '/') {
        mState = State::PathOrAuthority;
        ++mnPointer;
    } else {
        mUrl.bOpaquePath = true;
        mState = State::OpaquePath;
    }
    return true;
}

bool UrlParser::NoScheme(int c)
{
    if (!mpBase || (mpBase->bOpaquePath && c != '#'))
        return false;
    if (mpBase->bOpaquePath) {
        // "#f" against "mailto:x": the base with another fragment.
        SetScheme(mpBase->sScheme);
        mUrl.sPath = mpBase->sPath;
        mUrl.bOpaquePath = true;
        mUrl.query = mpBase->query;
        StartFragment();
        return true;
    }
    mState = mpBase->sScheme == "file" ? State::File : State::Relative;
    --mnPointer;
    return true;
}

bool UrlParser::SpecialRelativeOrAuthority(int c)
{
    if (c == '/' && Next() == '/') {
        mState = State::SpecialAuthorityIgnoreSlashes;
        ++mnPointer;
    } else {
        mState = State::Relative;
        --mnPointer;
    }
    return true;
}

bool UrlParser::PathOrAuthority(int c)
{
    if (c == '/') {
        mState = State::Authority;
    } else {
        mState = State::Path;
        --mnPointer;
    }
    return true;
}

bool UrlParser::Relative(int c)
{
    SetScheme(mpBase->sScheme);
    if (IsSlash(c)) {
        mState = State::RelativeSlash;
        return true;
    }
    TakeBaseAuthority();
    mUrl.sPath = mpBase->sPath;
    mUrl.nPathSegments = mpBase->nPathSegments;
    mUrl.query = mpBase->query;
    if (c == '?') {
        StartQuery();
    } else if (c == '#') {
        StartFragment();
    } else if (c != kEof) {
        mUrl.query.reset();
        ShortenPath(mUrl);
        mState = State::Path;
        --mnPointer;
    }
    return true;
}

bool UrlParser::RelativeSlash(int c)
{
    if (mbSpecial && (c == '/' || c == '\\')) {
        mState = State::SpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
        mState = State::Authority;
    } else {
        TakeBaseAuthority();
        mState = State::Path;
        --mnPointer;
    }
    return true;
}

} // namespace url
