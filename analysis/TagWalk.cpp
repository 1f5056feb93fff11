#include "analysis/TagWalk.h"

#include "analysis/TagAttributes.h"
#include "analysis/TagSearch.h"
#include "text/Text.h"

bool TagCursor::NextTag()
{
    mTagStart = text::InChr(mTagEnd + 1, mContent, '<');
    if (mTagStart == 0)
        return false;
    mTagEnd = text::InChr(mTagStart + 1, mContent, '>');
    return mTagEnd != 0;
}

std::string_view TagCursor::TagText() const
{
    // 0-based, the text strictly between runs from index mTagStart to index mTagEnd - 2.
    return text::TrimBlanks(mContent.substr(static_cast<size_t>(mTagStart),
                                            static_cast<size_t>(mTagEnd - mTagStart - 1)));
}

void WalkTags(std::string_view sContent, TargetTally& links, TargetTally& images, TargetTally& css,
              std::vector<BlockTag>& blockTags)
{
    blockTags.clear();
    TagCursor walk(sContent);
    while (walk.NextTag()) {
        const std::string_view t = walk.TagText();
        if (!t.empty() && (t[0] | 0x20) == 's'
            && (LettersAt(t, 0, "STYLE") || LettersAt(t, 0, "SCRIPT")))
            blockTags.push_back({ walk.TagStart(), walk.TagEnd(), t });
        const TagTargets found = ParseTag(t, css);
        if (!found.sLink.empty())
            links.Count(found.sLink);
        else if (!found.sImage.empty())
            images.Count(found.sImage);
    }
}
