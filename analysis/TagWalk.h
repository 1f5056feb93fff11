#pragma once
// The tag walk over a page's content (CR, LF and TAB already turned into blanks): a tag runs
// from a "<" to the first ">" after it, a further "<" between belonging to it, and the next tag
// is sought after that ">". Positions are 1-based, as in the searches of the scanners.

#include "analysis/TargetTally.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The cursor of a walk: mTagStart and mTagEnd are the "<" and the ">" of the current tag, and
// the next "<" is sought from mTagEnd + 1. The content must outlive the cursor.
class TagCursor
{
public:
    explicit TagCursor(std::string_view sContent) : mContent(sContent) { }

    // Moves to the next tag; false when the walk ends (no "<" left, or no ">" after it).
    bool NextTag();
    // The current tag's text: the characters strictly between its "<" and ">", blanks (code 32)
    // removed at both ends.
    std::string_view TagText() const;

    int32_t TagStart() const { return mTagStart; }
    int32_t TagEnd() const { return mTagEnd; }

private:
    std::string_view mContent;
    int32_t mTagStart = 0;
    int32_t mTagEnd = 0;
};

// A tag whose text begins with STYLE or SCRIPT in any case: the only tags at which the style
// and script walks do anything.
struct BlockTag
{
    int32_t nStart; // its "<"
    int32_t nEnd; // its ">"
    std::string_view sText; // its tag text
};

// The page's main walk: for each tag, ParseTag's link target is counted in links, or else its
// image source in images; ParseTag counts the URLs of inline styles in css. blockTags receives
// the STYLE and SCRIPT tags in the order met.
//
// Every later walk meets the tags of this one, or some of them: a walk that jumps to the end of
// a block ("</STYLE>" or "</SCRIPT>") lands on the ">" that ends one of these tags, since
// nothing before that "<" of the closing tag holds a ">" the walk has not passed. So the later
// walks go through blockTags instead of searching every tag again.
void WalkTags(std::string_view sContent, TargetTally& links, TargetTally& images, TargetTally& css,
              std::vector<BlockTag>& blockTags);
