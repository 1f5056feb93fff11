// The site check's resolution of a reference against the URL parser it stands on. Input: the
// base up to the first line feed, the reference after it (no line feed: the whole input is the
// reference, against a page below the root).
//
// Checked for every input:
// Bytes that are no UTF-8 are escaped before the parser reads them, as the check escapes them.
// - against a local page, a reference that leads below the root leads to the URL parser's path
//   for it with its "%XX" decoded and dot segments removed, joined to the root; and the plain
//   paths and serialized URLs that are taken without the parser agree with it (the same
//   reference with a tab appended, which the parser drops, goes through the parser), and an
//   absolute http or https URL is the parser's serialization of it, its fragment as written;
// - against an http or https base, a remote reference's URL is the parser's serialization of it,
//   its fragment as written, and parses back to itself (the remote check's key for it).

#include "check/ReferenceResolution.h"
#include "fuzz/FuzzCheck.h"
#include "text/PercentDecoding.h"
#include "url/Url.h"
#include "url/Utf8Repair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

const std::string kRoot = "/root";
constexpr std::string_view kPage = "/a/b/page.html";

void CheckSame(const ResolvedReference& a, const ResolvedReference& b, std::string_view sTarget)
{
    const std::string s(sTarget);
    FUZZ_CHECK(a.kind == b.kind, "kinds of %s differ", s.c_str());
    FUZZ_CHECK(a.sPath == b.sPath, "paths of %s: %s and %s", s.c_str(), a.sPath.c_str(),
               b.sPath.c_str());
    FUZZ_CHECK(a.sUrlPath == b.sUrlPath, "URL paths of %s differ", s.c_str());
    FUZZ_CHECK(a.sUrl == b.sUrl, "URLs of %s differ", s.c_str());
    FUZZ_CHECK(a.bHasFragment == b.bHasFragment && a.sFragment == b.sFragment,
               "fragments of %s differ", s.c_str());
}

void CheckLocalPage(std::string_view sTarget)
{
    const ReferenceBase base = SiteBase(kPage);
    const ResolvedReference r = ResolveReference(sTarget, base, kRoot);
    CheckSame(r, ResolveReference(std::string(sTarget) + "\t", base, kRoot), sTarget);
    if (r.kind == ResolvedReference::Kind::Remote) {
        // Absolute: the parser's serialization, also where it is taken as written.
        if (const std::optional<url::Url> u = url::Parse(url::WithInvalidUtf8Escaped(sTarget))) {
            std::string sWant = u->WithoutFragment().Href();
            if (r.bHasFragment)
                sWant += "#" + r.sFragment;
            FUZZ_CHECK(r.sUrl == sWant, "%s is %s, the parser's %s", std::string(sTarget).c_str(),
                       r.sUrl.c_str(), sWant.c_str());
        }
        return;
    }
    if (r.kind != ResolvedReference::Kind::Local || r.bSamePage)
        return;
    // What the parser makes of it on a host of its own, mapped to the root as the check maps it.
    const std::optional<url::Url> page = url::Parse("http://site.invalid" + std::string(kPage));
    const std::optional<url::Url> u = url::Parse(url::WithInvalidUtf8Escaped(sTarget), &*page);
    FUZZ_CHECK(u && u->Parts().sScheme == "http" && u->Hostname() == "site.invalid",
               "local %s is no path of the site for the parser", std::string(sTarget).c_str());
    const std::string sWant = RemoveDotSegments(text::PercentDecode(u->Pathname()), false);
    FUZZ_CHECK(r.sUrlPath == sWant, "%s leads to %s, the parser's path to %s",
               std::string(sTarget).c_str(), r.sUrlPath.c_str(), sWant.c_str());
    FUZZ_CHECK(r.sPath == kRoot + sWant, "path %s of %s", r.sPath.c_str(),
               std::string(sTarget).c_str());
}

void CheckRemoteBase(std::string_view sBase, std::string_view sTarget)
{
    const std::optional<url::Url> base = url::Parse(url::WithInvalidUtf8Escaped(sBase));
    if (!base || (base->Parts().sScheme != "http" && base->Parts().sScheme != "https"))
        return;
    const ReferenceBase remote = ResolveBase(sBase, SiteBase(kPage));
    FUZZ_CHECK(remote.kind == ReferenceBase::Kind::Remote, "base %s is not remote",
               std::string(sBase).c_str());
    const ResolvedReference r = ResolveReference(sTarget, remote, kRoot);
    if (r.kind != ResolvedReference::Kind::Remote)
        return;
    const std::optional<url::Url> u = url::Parse(url::WithInvalidUtf8Escaped(sTarget), &*base);
    if (!u)
        return; // an invalid http URL, handed on as written
    std::string sWant = u->WithoutFragment().Href();
    if (r.bHasFragment)
        sWant += "#" + r.sFragment;
    FUZZ_CHECK(r.sUrl == sWant, "%s against %s: %s, the parser's %s", std::string(sTarget).c_str(),
               std::string(sBase).c_str(), r.sUrl.c_str(), sWant.c_str());
    const std::string sKey = r.sUrl.substr(0, r.sUrl.find('#'));
    const std::optional<url::Url> again = url::Parse(sKey);
    FUZZ_CHECK(again && again->Href() == sKey, "key %s does not parse to itself", sKey.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nNewline = input.find('\n');
    if (nNewline == std::string_view::npos) {
        CheckLocalPage(input);
        return 0;
    }
    const std::string_view sTarget = input.substr(nNewline + 1);
    CheckLocalPage(sTarget);
    CheckRemoteBase(input.substr(0, nNewline), sTarget);
    return 0;
}
