#include "check/ReferenceResolution.h"

#include "check/PlainTargets.h"

#include "text/AsciiBytes.h"
#include "text/PathText.h"
#include "text/PercentDecoding.h"
#include "text/Text.h"
#include "url/Utf8Repair.h"

namespace {

// The host that the bases of local pages stand on: a reference without a scheme and without
// "//" keeps its base's host, so every one resolved against such a base stays on it.
constexpr std::string_view kSiteOrigin = "http://site.invalid";

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// s without the C0 controls and spaces around it, as the URL parser reads it.
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    return s;
}

// What a URL parser reads of s: Trimmed, and without the tabs and line breaks inside.
std::string Cleaned(std::string_view s)
{
    s = Trimmed(s);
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

bool IsSlash(char c)
{
    return c == '/' || c == '\\';
}

// Whether s begins with two slashes ("//", "\\", "/\", "\/"): a URL with a host of its own.
bool StartsWithHost(std::string_view s)
{
    return s.size() >= 2 && IsSlash(s[0]) && IsSlash(s[1]);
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

// The fragment of s (cleaned) as written: what follows its first "#", which begins the
// fragment of every URL.
void TakeFragment(std::string_view s, ResolvedReference& r)
{
    const size_t hash = s.find('#');
    r.bHasFragment = hash != std::string_view::npos;
    if (r.bHasFragment)
        r.sFragment = s.substr(hash + 1);
}

// The folder part of an encoded URL path, with its "/" ("/a/" of "/a/b.html").
std::string_view FolderOf(std::string_view sPath)
{
    const size_t slash = sPath.rfind('/');
    return slash == std::string_view::npos ? std::string_view("/") : sPath.substr(0, slash + 1);
}

// The encoded URL path that the plain relative path sPath leads to from sBase: what the parser
// gives for it, without building the whole URL.
std::string PlainMerge(std::string_view sPath, std::string_view sBase)
{
    if (sPath.starts_with('/'))
        return RemoveDotSegments(sPath, false);
    const std::string_view sFolder = FolderOf(sBase);
    std::string sJoined;
    sJoined.reserve(sFolder.size() + sPath.size());
    sJoined += sFolder;
    sJoined += sPath;
    return RemoveDotSegments(sJoined, false);
}

// The base a local page's encoded path stands at, for the parser.
url::Url LocalBaseUrl(std::string_view sEncodedPath)
{
    std::string s(kSiteOrigin);
    s += sEncodedPath;
    std::optional<url::Url> u = url::Parse(s);
    if (!u)
        u = url::Parse(std::string(kSiteOrigin) + "/");
    return std::move(*u);
}

std::string EncodedLocalPath(std::string_view sPath)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(sPath.size());
    for (char c : sPath) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%' || c == '?' || c == '#' || c == '\\' || c == '"'
            || c == '<' || c == '>' || c == '`' || c == '^' || c == '{' || c == '}') {
            s += '%';
            s += kHex[b >> 4];
            s += kHex[b & 15];
        } else {
            s += c;
        }
    }
    return s;
}

// The local path below the root that the encoded URL path sEncoded leads to.
void LocalBelowRoot(std::string_view sEncoded, const std::string& sFolder, ResolvedReference& r)
{
    r.kind = ResolvedReference::Kind::Local;
    r.sUrlPath = DecodedPath(sEncoded);
    r.sPath = JoinRoot(sFolder, r.sUrlPath);
}

// The path below the published address site that u lies at ("/x.html" for
// "https://example.org/docs/x.html" under "https://example.org/docs/"), or nothing.
std::optional<std::string_view> UnderSite(const url::Url& u, const url::Url& site)
{
    const url::UrlParts& a = u.Parts();
    const url::UrlParts& b = site.Parts();
    if (a.sScheme != b.sScheme || !a.host || a.host->sSerialized != b.host->sSerialized
        || a.port != b.port || a.sUsername != b.sUsername || a.sPassword != b.sPassword
        || !a.sPath.starts_with(b.sPath))
        return std::nullopt;
    return std::string_view(a.sPath).substr(b.sPath.size() - 1);
}

// An http or https URL u: remote, or local when it lies under one of the site's addresses.
void HttpUrl(const url::Url& u, std::string_view sCleaned, const ReferenceRoot& root,
             ResolvedReference& r)
{
    TakeFragment(sCleaned, r);
    for (const url::Url& site : root.siteUrls)
        if (const std::optional<std::string_view> sPath = UnderSite(u, site)) {
            LocalBelowRoot(*sPath, root.sFolder, r);
            return;
        }
    r.kind = ResolvedReference::Kind::Remote;
    r.sUrl = u.Href();
    if (u.Parts().fragment) // the parser's fragment gives way to the one as written
        r.sUrl.resize(r.sUrl.size() - u.Parts().fragment->size() - 1);
    if (r.bHasFragment) {
        r.sUrl += '#';
        r.sUrl += r.sFragment;
    }
}

// Whether the absolute path sPath lies in the folder sFolder (absolute, without a "/" at its
// end unless it is "/"), or is it: then sBelow is its path from there, beginning with "/".
bool PathBelow(std::string_view sPath, std::string_view sFolder, std::string_view& sBelow)
{
    if (sFolder.empty())
        return false;
    if (sFolder == "/") {
        sBelow = sPath;
        return true;
    }
    if (!sPath.starts_with(sFolder))
        return false;
    sBelow = sPath.substr(sFolder.size());
    if (sBelow.empty())
        sBelow = "/";
    return sBelow.starts_with('/');
}

// A file: URL: the path below the root that it names, else outside the root.
void FileUrl(const url::Url& u, std::string_view sCleaned, const ReferenceRoot& root,
             ResolvedReference& r)
{
    if (u.Parts().host && u.Parts().host->kind != url::HostKind::Empty)
        return; // a file on another machine
    TakeFragment(sCleaned, r);
    const std::string sPath = DecodedPath(u.Parts().sPath);
    std::string_view sBelow;
    if (!PathBelow(sPath, root.sAbsolute, sBelow)) {
        r.kind = ResolvedReference::Kind::OutsideRoot;
        return;
    }
    r.kind = ResolvedReference::Kind::Local;
    r.sUrlPath = sBelow;
    r.sPath = JoinRoot(root.sFolder, r.sUrlPath);
}

// r for a reference without a path, to the local page of base itself.
void SamePage(const ReferenceBase& base, const ReferenceRoot& root, ResolvedReference& r)
{
    if (base.kind == ReferenceBase::Kind::File) {
        r.kind = ResolvedReference::Kind::Local;
        r.sPath = DecodedPath(base.sPath);
    } else {
        LocalBelowRoot(base.sPath, root.sFolder, r);
    }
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
    base.sPath = EncodedLocalPath(sUrlPath);
    base.url = LocalBaseUrl(base.sPath);
    base.sDecodedFolder = DecodedPath(FolderOf(base.sPath));
    return base;
}

ReferenceBase FileBase(std::string_view sPath)
{
    ReferenceBase base = SiteBase(sPath);
    base.kind = ReferenceBase::Kind::File;
    return base;
}

std::optional<url::Url> SiteUrlOf(std::string_view sText)
{
    std::optional<url::Url> u = url::Parse(sText);
    if (!u || (u->Parts().sScheme != "http" && u->Parts().sScheme != "https"))
        return std::nullopt;
    url::UrlParts parts = u->Parts();
    parts.query.reset();
    parts.fragment.reset();
    if (!parts.sPath.ends_with('/')) {
        parts.sPath += '/';
        ++parts.nPathSegments;
    }
    return url::Url(std::move(parts));
}

ReferenceBase ResolveBase(std::string_view sHref, const ReferenceBase& page)
{
    const std::string s = url::WithInvalidUtf8Escaped(Cleaned(sHref));
    const std::string sScheme = SchemeOf(s);
    if (sScheme == "http" || sScheme == "https") {
        std::optional<url::Url> u = url::Parse(s);
        if (!u)
            return page;
        ReferenceBase base;
        base.kind = ReferenceBase::Kind::Remote;
        base.sPrefix = u->Origin();
        base.sPath = u->Pathname();
        base.url = std::move(u);
        return base;
    }
    if (!sScheme.empty() || StartsWithHost(s) || !page.url)
        return page;
    const std::optional<url::Url> u = url::Parse(s, &*page.url);
    if (!u || u->Pathname() == page.url->Pathname())
        return page;
    ReferenceBase base;
    base.kind = page.kind;
    base.sPath = u->Pathname();
    base.url = LocalBaseUrl(base.sPath);
    base.sDecodedFolder = DecodedPath(FolderOf(base.sPath));
    return base;
}

ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const std::string& sRoot)
{
    return ResolveReference(sTarget, base, ReferenceRoot { sRoot, {}, {} });
}

ResolvedReference ResolveReference(std::string_view sTarget, const ReferenceBase& base,
                                   const ReferenceRoot& root)
{
    ResolvedReference r;
    const bool bLocalBase = base.kind != ReferenceBase::Kind::Remote;
    // The common cases first: a plain relative path against a local page, resolved without
    // the parser and without the cleaned copy; "#x" or "?q" (nothing to clean).
    if (const size_t nPath = PlainPathLength(sTarget);
        bLocalBase && nPath != std::string_view::npos) {
        TakeFragment(sTarget, r);
        if (nPath == 0) {
            r.bSamePage = true;
            SamePage(base, root, r);
            return r;
        }
        const std::string_view sPath = sTarget.substr(0, nPath);
        // Most often: no "/" first and no dot segment, so the path is the base's folder and it.
        if (!sPath.starts_with('/') && !HasDotSegment(sPath)) {
            std::string& sOut = base.kind == ReferenceBase::Kind::File ? r.sPath : r.sUrlPath;
            sOut.reserve(base.sDecodedFolder.size() + sPath.size());
            sOut = base.sDecodedFolder;
            sOut += sPath;
            r.kind = ResolvedReference::Kind::Local;
            if (base.kind != ReferenceBase::Kind::File)
                r.sPath = JoinRoot(root.sFolder, r.sUrlPath);
            return r;
        }
        if (base.kind == ReferenceBase::Kind::File && !sPath.starts_with('/')) {
            r.kind = ResolvedReference::Kind::Local;
            r.sPath = DecodedPath(PlainMerge(sPath, base.sPath));
        } else {
            LocalBelowRoot(PlainMerge(sPath, base.sPath), root.sFolder, r);
        }
        return r;
    }
    // Absolute links as the parser writes them stand as they are (but under a published
    // address of the site, which the parser's parts tell).
    if (root.siteUrls.empty() && IsSerializedHttpUrl(sTarget)) {
        TakeFragment(sTarget, r);
        r.kind = ResolvedReference::Kind::Remote;
        r.sUrl = sTarget;
        return r;
    }
    const std::string sCleaned = Cleaned(sTarget);
    // Bytes that are no UTF-8 name files as they are: kept as escapes, where the parser would
    // write U+FFFD. The fragment is taken as written.
    const std::string s = url::WithInvalidUtf8Escaped(sCleaned);
    const std::string sScheme = SchemeOf(s);
    if (!sScheme.empty() || StartsWithHost(s)) {
        // Against a local page, an absolute URL stands alone; "//host/x" has no scheme to take.
        if (bLocalBase && sScheme.empty())
            return r;
        const std::optional<url::Url> u = url::Parse(s, bLocalBase ? nullptr : &*base.url);
        if (!u) {
            // An http or https URL that is none is still a remote one, which the remote check
            // names as invalid.
            if (sScheme == "http" || sScheme == "https") {
                r.kind = ResolvedReference::Kind::Remote;
                r.sUrl = sCleaned;
                TakeFragment(sCleaned, r);
            }
            return r;
        }
        const std::string& sUrlScheme = u->Parts().sScheme;
        if (sUrlScheme == "http" || sUrlScheme == "https")
            HttpUrl(*u, sCleaned, root, r);
        else if (sUrlScheme == "file")
            FileUrl(*u, sCleaned, root, r);
        return r;
    }
    TakeFragment(sCleaned, r);
    r.bSamePage = s.empty() || s.front() == '?' || s.front() == '#';
    if (!bLocalBase) {
        const std::optional<url::Url> u = url::Parse(s, &*base.url);
        if (u)
            HttpUrl(*u, sCleaned, root, r);
        return r;
    }
    if (r.bSamePage) {
        SamePage(base, root, r);
        return r;
    }
    // "/x" is taken from the root also from a page outside it.
    const bool bFromRoot = IsSlash(s.front());
    const std::optional<url::Url> u = url::Parse(s, &*base.url);
    if (!u)
        return r;
    if (base.kind == ReferenceBase::Kind::File && !bFromRoot) {
        r.kind = ResolvedReference::Kind::Local;
        r.sPath = DecodedPath(u->Pathname());
    } else {
        LocalBelowRoot(u->Pathname(), root.sFolder, r);
    }
    return r;
}
