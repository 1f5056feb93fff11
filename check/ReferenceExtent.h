#pragma once
// Where the text of a reference ends in its page, for the end of a problem's region.
//
// A reference written as it is read ends after its bytes. One whose value holds character
// references or CSS escapes stands in the page in another spelling, and begins where its value
// does: when that is quoted, it ends at the next quote of the same kind (an attribute value holds
// none; a CSS string may hold one escaped, which ends the region early, still within the
// reference); otherwise its end is not known.
//
// Asked for references in the page's order, the searches for quotes read each byte of the page
// at most once: the references of one value that begin at one offset are answered from the last
// answer, and one that begins further on inside the quoted text of the one before would follow
// a quote inside it, where there is none.

#include "check/PageReferences.h"

#include <cstddef>
#include <optional>
#include <string_view>

class ReferenceExtents
{
public:
    explicit ReferenceExtents(std::string_view sPage) : mPage(sPage) { }

    // The offset just past the reference's text in the page, or nothing when it is not known.
    std::optional<size_t> EndOf(const PageReference& ref);

private:
    std::string_view mPage;
    std::optional<size_t> mLastBegin; // the last quoted value's beginning and end
    std::optional<size_t> mLastEnd;
};
