#pragma once
// The URLs a piece of CSS names: every url(...) (quoted or not) and every @import "...".
// Comments are passed over; CSS escapes in a URL are decoded. Linear in the text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CssReference
{
    std::string sUrl; // as written, escapes decoded, quotes and white space around removed
    size_t nOffset = 0; // of the URL's first byte in the text
    bool bImport = false; // an @import: the target is a style sheet in turn
};

void FindCssReferences(std::string_view sCss, std::vector<CssReference>& out);
