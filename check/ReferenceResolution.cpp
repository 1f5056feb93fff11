#include "check/ReferenceResolution.h"

#include "text/AsciiBytes.h"
#include "text/PathText.h"
#include "text/PercentDecoding.h"
#include "text/Text.h"

#include <vector>

namespace {

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a URL parser does first: C0 controls and spaces around go, tabs and line breaks inside.
std::string Cleaned(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

// The scheme of s in lower case ("" for none): a letter, then letters, digits, "+", "-", "."
// up to a ":".
std::string SchemeOf(std::string_view s)
{
    if (s.empty() || !IsAlpha(s[0]))
        return {};
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == ':') {
            std::string sScheme;
            for (char d : s.substr(0, i))
                sScheme += text::LowerAscii(d);
            return sScheme;
        }
        if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    }
    return {};
}

bool IsSingleDot(std::string_view s, bool bEncoded)
{
    return s == "." || (bEncoded && text::EqualsIgnoringCase(s, "%2e"));
}

bool IsDoubleDot(std::string_view s, bool bEncoded)
{
    return s == ".."
        || (bEncoded
            && (text::EqualsIgnoringCase(s, ".%2e") || text::EqualsIgnoringCase(s, "%2e.")
                || text::EqualsIgnoringCase(s, "%2e%2e")));
}

// A decoded path whose "%2F" became "/" may hold dot segments anew ("..%2F..%2Fx"): they are
// removed as well, so that no decoded path leads above the root either.
std::string DecodedPath(std::string_view sPath)
{
    if (sPath.find('%') == std::string_view::npos)
        return RemoveDotSegments(sPath, false); // nothing to decode: no copy first
    return RemoveDotSegments(text::PercentDecode(sPath), false);
}

struct Parts
{
    std::string sPath;
    std::string sQuery; // with its "?", or ""
    bool bHasFragment = false;
    std::string sFragment;
};

Parts Split(std::string_view s)
{
    Parts parts;
    const size_t hash = s.find('#');
    if (hash != std::string_view::npos) {
        parts.bHasFragment = true;
        parts.sFragment = s.substr(hash + 1);
        s = s.substr(0, hash);
    }
    const size_t question = s.find('?');
    if (question != std::string_view::npos) {
        parts.sQuery = s.substr(question);
        s = s.substr(0, question);
    }
    parts.sPath = s;
    for (char& c : parts.sPath)
        if (c == '\\')
            c = '/';
    return parts;
}

// The path a relative path leads to from the base path.
std::string Merge(const std::string& sPath, const std::string& sBase)
{
    if (sPath.starts_with('/'))
        return RemoveDotSegments(sPath);
    // A base without "/" stands in the root.
    const std::string_view sFolder = text::FolderWithSlash(sBase);
    std::string sJoined;
    sJoined.reserve((sFolder.empty() ? 1 : sFolder.size()) + sPath.size());
    if (sFolder.empty())
        sJoined += '/';
    else
        sJoined += sFolder;
    sJoined += sPath;
    return RemoveDotSegments(sJoined);
}

} // namespace

std::string RemoveDotSegments(std::string_view sPath, bool bEncoded)
{
    // Built in place: every kept segment is "/" and its bytes, so the last one begins at the
    // last "/" of what is built, and ".." cuts there.
    if (sPath.starts_with('/'))
        sPath.remove_prefix(1);
    std::string out;
    out.reserve(sPath.size() + 1);
    size_t nStart = 0;
    for (;;) {
        const size_t slash = sPath.find('/', nStart);
        const bool bLast = slash == std::string_view::npos;
        const std::string_view sSegment
            = sPath.substr(nStart, bLast ? std::string_view::npos : slash - nStart);
        if (IsDoubleDot(sSegment, bEncoded)) {
            if (const size_t last = out.rfind('/'); last != std::string::npos)
                out.resize(last);
            if (bLast)
                out += '/';
        } else if (IsSingleDot(sSegment, bEncoded)) {
            if (bLast)
                out += '/';
        } else {
            out += '/';
            out += sSegment;
        }
        if (bLast)
            break;
        nStart = slash + 1;
    }
    return out.empty() ? "/" : out;
}

std::string JoinRoot(const std::string& sRoot, std::string_view sUrlPath)
{
    if (sRoot.ends_with('/'))
        return sRoot + std::string(sUrlPath.substr(1));
    return sRoot + std::string(sUrlPath);
}

ReferenceBase SiteBase(std::string_view sUrlPath)
{
    ReferenceBase base;
    base.kind = ReferenceBase::Kind::Site;
    for (char c : sUrlPath) {
        if (c == '%')
            base.sPath += "%25";
        else if (c == '?')
            base.sPath += "%3F";
        else if (c == '#')
            base.sPath += "%23";
        else
            base.sPath += c;
    }
    return base;
}

ReferenceBase ResolveBase(std::string_view sHref, const ReferenceBase& page)
{
    const std::string s = Cleaned(sHref);
    const std::string sScheme = SchemeOf(s);
    if (sScheme == "http" || sScheme == "https") {
        // "https://host/path?q": the prefix is up to the path's "/".
        const size_t nAuthority = sScheme.size() + 3;
        if (s.compare(sScheme.size(), 3, "://") != 0)
            return page;
        std::string_view rest = std::string_view(s).substr(nAuthority);
        const size_t end = rest.find_first_of("/?#");
        ReferenceBase base;
        base.kind = ReferenceBase::Kind::Remote;
        base.sPrefix
            = s.substr(0, nAuthority + (end == std::string_view::npos ? rest.size() : end));
        const Parts parts = Split(end == std::string_view::npos ? "" : rest.substr(end));
        base.sPath = RemoveDotSegments(parts.sPath.empty() ? "/" : parts.sPath);
        return base;
    }
    if (!sScheme.empty())
        return page;
    if (s.starts_with("//"))
        return page;
    const Parts parts = Split(s);
    ReferenceBase base = page;
    if (!parts.sPath.empty())
        base.sPath = Merge(parts.sPath, page.sPath);
    return base;
}

ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const std::string& sRoot)
{
    ResolvedReference r;
    const std::string s = Cleaned(sTarget);
    const std::string sScheme = SchemeOf(s);
    if (sScheme == "http" || sScheme == "https") {
        r.kind = ResolvedReference::Kind::Remote;
        r.sUrl = s;
        return r;
    }
    if (sScheme == "file") {
        std::string_view rest = std::string_view(s).substr(5);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const size_t slash = rest.find('/');
            const std::string_view sHost = rest.substr(0, slash);
            if (!sHost.empty() && !text::EqualsIgnoringCase(sHost, "localhost"))
                return r;
            rest = slash == std::string_view::npos ? "/" : rest.substr(slash);
        }
        const Parts parts = Split(rest);
        r.kind = ResolvedReference::Kind::Local;
        r.sPath = DecodedPath(RemoveDotSegments(parts.sPath.empty() ? "/" : parts.sPath));
        r.bHasFragment = parts.bHasFragment;
        r.sFragment = parts.sFragment;
        return r;
    }
    if (!sScheme.empty())
        return r;
    if (s.starts_with("//") || s.starts_with("\\\\") || s.starts_with("/\\")
        || s.starts_with("\\/")) {
        if (base.kind != ReferenceBase::Kind::Remote)
            return r;
        r.kind = ResolvedReference::Kind::Remote;
        r.sUrl = base.sPrefix.substr(0, base.sPrefix.find(':') + 1) + s;
        return r;
    }
    const Parts parts = Split(s);
    r.bHasFragment = parts.bHasFragment;
    r.sFragment = parts.sFragment;
    r.bSamePage = parts.sPath.empty();
    const std::string sPath = r.bSamePage ? base.sPath : Merge(parts.sPath, base.sPath);
    switch (base.kind) {
    case ReferenceBase::Kind::Remote:
        r.kind = ResolvedReference::Kind::Remote;
        r.sUrl = base.sPrefix + sPath + parts.sQuery
            + (parts.bHasFragment ? "#" + parts.sFragment : "");
        break;
    case ReferenceBase::Kind::Site:
        r.kind = ResolvedReference::Kind::Local;
        r.sUrlPath = DecodedPath(sPath);
        r.sPath = JoinRoot(sRoot, r.sUrlPath);
        break;
    case ReferenceBase::Kind::File:
        r.kind = ResolvedReference::Kind::Local;
        if (parts.sPath.starts_with('/')) { // "/x" is still taken from the root
            r.sUrlPath = DecodedPath(sPath);
            r.sPath = JoinRoot(sRoot, r.sUrlPath);
        } else {
            r.sPath = DecodedPath(sPath);
        }
        break;
    }
    return r;
}
