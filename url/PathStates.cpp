// The states of the path, the query and the fragment.

#include "url/UrlParser.h"

#include "url/PathSegments.h"
#include "url/PercentEncoding.h"

namespace url {

bool UrlParser::PathStart(int c)
{
    if (mbSpecial) {
        mState = State::Path;
        if (c != '/' && c != '\\')
            --mnPointer;
    } else if (c == '?') {
        StartQuery();
    } else if (c == '#') {
        StartFragment();
    } else if (c != kEof) {
        mState = State::Path;
        if (c != '/')
            --mnPointer;
    }
    return true;
}

bool UrlParser::Path(int c)
{
    if (c != kEof && !IsSlash(c) && c != '?' && c != '#') {
        AppendPercentEncoded(msBuffer, static_cast<char>(c), EncodeSet::Path);
        return true;
    }
    // The end of a segment.
    if (IsDoubleDotSegment(msBuffer)) {
        ShortenPath(mUrl);
        if (!IsSlash(c))
            AppendPathSegment(mUrl, "");
    } else if (IsSingleDotSegment(msBuffer)) {
        if (!IsSlash(c))
            AppendPathSegment(mUrl, "");
    } else {
        if (mUrl.sScheme == "file" && mUrl.nPathSegments == 0 && IsWindowsDriveLetter(msBuffer))
            msBuffer[1] = ':';
        AppendPathSegment(mUrl, msBuffer);
    }
    msBuffer.clear();
    if (c == '?')
        StartQuery();
    else if (c == '#')
        StartFragment();
    return true;
}

bool UrlParser::OpaquePath(int c)
{
    if (c == '?') {
        StartQuery();
    } else if (c == '#') {
        StartFragment();
    } else if (c == ' ') {
        // A space before "?" or "#" is escaped, so that it cannot be lost at the end of the path.
        const int next = Next();
        mUrl.sPath += next == '?' || next == '#' ? "%20" : " ";
    } else if (c != kEof) {
        AppendPercentEncoded(mUrl.sPath, static_cast<char>(c), EncodeSet::C0Control);
    }
    return true;
}

bool UrlParser::Query(int c)
{
    if (c == '#') {
        StartFragment();
    } else if (c != kEof) {
        AppendPercentEncoded(*mUrl.query, static_cast<char>(c),
                             mbSpecial ? EncodeSet::SpecialQuery : EncodeSet::Query);
    }
    return true;
}

bool UrlParser::Fragment(int c)
{
    if (c != kEof)
        AppendPercentEncoded(*mUrl.fragment, static_cast<char>(c), EncodeSet::Fragment);
    return true;
}

} // namespace url
