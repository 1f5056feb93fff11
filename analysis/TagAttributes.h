#pragma once
// The tag attribute reader: the link target and the image source of one tag, and the URLs of
// its inline style, counted through the style declaration reader.
//
// Attribute names are found as a blank followed by the name, anywhere after the tag name (also
// inside another value or as the start of a longer name), and an attribute's "=" is simply the
// first "=" after its name. Those quirks are intended: the reports depend on them.

#include "analysis/TargetTally.h"

#include <cstdint>
#include <string_view>

// What one tag names; each is a part of the tag text, empty for none.
struct TagTargets
{
    std::string_view sLink; // HREF of A, LINK, AREA and BASE tags
    std::string_view sImage; // SRC of IMG and INPUT tags, else BACKGROUND of any tag
};

// Reads the tag text sTag (without "<" and ">", blanks removed at both ends). The value of a
// STYLE attribute goes to ScanStyleDecls, which counts its URLs in css. A value whose quote is
// never closed, or an "=" followed only by blanks, ends the reading of the tag with the outputs
// found so far: after a failed STYLE or BACKGROUND both are empty.
TagTargets ParseTag(std::string_view sTag, TargetTally& css);

// Delimits the value of an attribute in sTag whose "=" stands at the 1-based position nPos.
// nLen: the last position the search for the value's start may reach. On true, the value is
// the run strictly between nPos and nEnd: a quoted value without its quotes, an unquoted one up
// to the next blank or the end of the tag text. False when only blanks follow the "=" (up to
// nLen) or a quote is never closed; nPos and nEnd then mean nothing.
bool ReadAttrValue(std::string_view sTag, int32_t nLen, int32_t& nPos, int32_t& nEnd);
