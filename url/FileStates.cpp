// The states of file addresses: their slashes, their host, and the drive letters that keep
// their place at the start of the path.

#include "url/UrlParser.h"

#include "url/PathSegments.h"

namespace url {

bool UrlParser::File(int c)
{
    SetScheme("file");
    mUrl.host = url::Host {};
    if (c == '/' || c == '\\') {
        mState = State::FileSlash;
        return true;
    }
    if (!mpBase || mpBase->sScheme != "file") {
        mState = State::Path;
        --mnPointer;
        return true;
    }
    mUrl.host = mpBase->host;
    mUrl.sPath = mpBase->sPath;
    mUrl.nPathSegments = mpBase->nPathSegments;
    mUrl.query = mpBase->query;
    if (c == '?') {
        StartQuery();
    } else if (c == '#') {
        StartFragment();
    } else if (c != kEof) {
        mUrl.query.reset();
        if (!StartsWithWindowsDriveLetter(Remaining())) {
            ShortenPath(mUrl);
        } else {
            // A drive letter starts a path of its own.
            mUrl.sPath.clear();
            mUrl.nPathSegments = 0;
        }
        mState = State::Path;
        --mnPointer;
    }
    return true;
}

bool UrlParser::FileSlash(int c)
{
    if (c == '/' || c == '\\') {
        mState = State::FileHost;
        return true;
    }
    if (mpBase && mpBase->sScheme == "file") {
        mUrl.host = mpBase->host;
        // "/p" against "file:///C:/x" stays on drive C.
        if (!StartsWithWindowsDriveLetter(Remaining())) {
            const std::string_view sFirst = FirstPathSegment(*mpBase);
            if (IsNormalizedWindowsDriveLetter(sFirst))
                AppendPathSegment(mUrl, sFirst);
        }
    }
    mState = State::Path;
    --mnPointer;
    return true;
}

bool UrlParser::FileHost(int c)
{
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
        msBuffer += static_cast<char>(c);
        return true;
    }
    --mnPointer;
    if (IsWindowsDriveLetter(msBuffer)) {
        // "file://C:/x": no host; the buffer is the path's first segment.
        mState = State::Path;
        return true;
    }
    if (msBuffer.empty()) {
        mUrl.host = url::Host {};
        mState = State::PathStart;
        return true;
    }
    std::optional<url::Host> host = ParseHost(msBuffer, !mbSpecial, &msWhy);
    if (!host)
        return false;
    if (host->sSerialized == "localhost")
        host = url::Host {};
    mUrl.host = std::move(*host);
    msBuffer.clear();
    mState = State::PathStart;
    return true;
}

} // namespace url
