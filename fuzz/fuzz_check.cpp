// The site check's reading of a page: the input is a page's bytes, tokenized, its references
// and ids collected, each reference resolved against a page below a root. Checks that nothing
// reads past the page (AddressSanitizer), that every offset and position lies inside the page,
// and that every local path resolved from the root stays below it, free of dot segments.

#include "check/PageReferences.h"
#include "check/ReferenceResolution.h"
#include "check/TextPosition.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

const std::string kRoot = "/root";

void CheckBelowRoot(const std::string& sTarget, const ResolvedReference& r)
{
    if (r.kind != ResolvedReference::Kind::Local || r.sUrlPath.empty())
        return;
    FUZZ_CHECK(r.sUrlPath.starts_with('/'), "URL path %s of %s", r.sUrlPath.c_str(),
               sTarget.c_str());
    FUZZ_CHECK(r.sPath == kRoot + r.sUrlPath, "path %s of %s", r.sPath.c_str(), sTarget.c_str());
    std::string_view s = r.sUrlPath;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string_view::npos)
            j = s.size();
        const std::string_view part = s.substr(i, j - i);
        FUZZ_CHECK(part != "." && part != "..", "dot segment in %s of %s", r.sUrlPath.c_str(),
                   sTarget.c_str());
        i = j + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, so that a read past the page is caught.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const std::string_view sPage(copy.get(), size);

    PageFacts facts;
    ReadPageFacts(sPage, true, facts);
    const ReferenceBase page = SiteBase("/a/b/page.html");
    const ReferenceBase base = facts.sBase ? ResolveBase(*facts.sBase, page) : page;
    TextPosition position(sPage);
    for (const PageReference& ref : facts.references) {
        FUZZ_CHECK(ref.nOffset <= size, "offset %zu past the page of %zu", ref.nOffset, size);
        int64_t nLine = 0, nColumn = 0;
        position.At(ref.nOffset, nLine, nColumn);
        FUZZ_CHECK(nLine >= 1 && nColumn >= 1 && nColumn <= static_cast<int64_t>(size) + 1,
                   "position %lld:%lld", static_cast<long long>(nLine),
                   static_cast<long long>(nColumn));
        const std::string sTarget(ref.sTarget);
        CheckBelowRoot(sTarget, ResolveReference(ref.sTarget, page, kRoot));
        CheckBelowRoot(sTarget, ResolveReference(ref.sTarget, base, kRoot));
    }
    // The page's whole text as one reference too: the resolution on arbitrary bytes.
    CheckBelowRoot("(page)", ResolveReference(sPage, page, kRoot));
    return 0;
}
